// Render and download: the whole file through Halvern with the panel's
// settings, as WAV 24-bit or 32-bit float, saved under the name the
// session gives (from the input's name). The status then says what
// halvern-render would: the output's peak, and the clipped and non-finite
// samples with the remedy. The button keeps the keyboard's focus while it
// works (aria-disabled, not disabled, which would drop the focus to the
// page).

import { formatPeak, renderWarnings } from './level-texts.mjs';
import { release } from '../audio/memory-limits.mjs';

export function attachRender({ button, bits, status }, session, showError) {
    let busy = false;
    button.addEventListener('click', async () => {
        if (!session.file || busy) return;
        const chosen = bits.value === '24' ? 24 : '32f';
        busy = true;
        button.setAttribute('aria-disabled', 'true');
        status.classList.remove('warning');
        status.textContent = 'Rendering…';
        try {
            const started = performance.now();
            const result = await session.render({ bits: chosen });
            download(result.bytes, result.fileName, 'audio/wav');
            const size = result.bytes.length;
            // The download holds its own copy: this one goes now, not at the
            // next garbage collection (a long file's render is large).
            release(result.bytes.buffer);
            const seconds = ((performance.now() - started) / 1000).toFixed(2);
            const warnings = renderWarnings({ ...result, bits: chosen });
            status.textContent = `Saved ${result.fileName} (${(size / 1048576).toFixed(1)} MB, peak ` +
                `${formatPeak(result.peak)}, rendered in ${seconds} s)` + warnings.map((w) => `. Warning: ${w}`).join('');
            status.classList.toggle('warning', warnings.length > 0);
        } catch (error) {
            status.textContent = '';
            showError(`The render failed: ${error.message}`);
        } finally {
            busy = false;
            button.removeAttribute('aria-disabled');
        }
    });
}

export function download(bytes, fileName, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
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
