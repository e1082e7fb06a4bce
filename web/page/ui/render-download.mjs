// Render and download: the whole file through Halvern with the panel's
// settings, as WAV 24-bit or 32-bit float, saved under the name the
// session gives (from the input's name).

export function attachRender({ button, bits, status }, session, showError) {
    button.addEventListener('click', async () => {
        if (!session.file) return;
        const chosen = bits.value === '24' ? 24 : '32f';
        button.disabled = true;
        status.textContent = 'Rendering…';
        try {
            const started = performance.now();
            const { bytes, fileName } = await session.render({ bits: chosen });
            download(bytes, fileName);
            const seconds = ((performance.now() - started) / 1000).toFixed(2);
            status.textContent = `Saved ${fileName} (${(bytes.length / 1048576).toFixed(1)} MB, rendered in ${seconds} s)`;
        } catch (error) {
            status.textContent = '';
            showError(`The render failed: ${error.message}`);
        } finally {
            button.disabled = false;
        }
    });
}

function download(bytes, fileName) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'audio/wav' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // The download has taken the blob once the click returned; a minute
    // leaves slow browsers time.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}
