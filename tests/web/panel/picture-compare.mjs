// Evaluated in the page: two PNGs (base64) compared pixel by pixel, by the
// largest difference of the three colour channels. Gives the mean, the share
// of pixels more than 96 off, and the part of the panel (a control's
// bounds, from the editor's layout) whose mean is largest. `skip` is a
// rectangle left out.
export async function comparePictures(referenceBase64, shotBase64, scale, skip) {
    const load = (b64) => new Promise((ok, fail) => {
        const image = new Image();
        image.onload = () => ok(image);
        image.onerror = () => fail(new Error('a picture could not be decoded'));
        image.src = `data:image/png;base64,${b64}`;
    });
    const [a, b] = await Promise.all([load(referenceBase64), load(shotBase64)]);
    const size = `${b.width} x ${b.height}`;
    const referenceSize = `${a.width} x ${a.height}`;
    if (size !== referenceSize) return { size, referenceSize };
    const pixels = (image) => {
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height).data;
    };
    const pa = pixels(a);
    const pb = pixels(b);
    const w = a.width;
    const h = a.height;
    const [sx, sy, sw, sh] = skip;
    const { controls, labels } = await import('/ui/layout.mjs');
    const parts = [...controls.map((c) => ({ name: c.key, bounds: c.bounds })),
        ...labels.map((l) => ({ name: `label "${l.text}"`, bounds: l.bounds })),
        { name: 'the artwork around the controls', bounds: null }];
    for (const p of parts) Object.assign(p, { sum: 0, count: 0 });
    const partAt = (x, y) => parts.find((p) => !p.bounds || (x >= p.bounds[0] && y >= p.bounds[1] &&
        x < p.bounds[0] + p.bounds[2] && y < p.bounds[1] + p.bounds[3]));
    let sum = 0;
    let count = 0;
    let far = 0;
    for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
            if (x >= sx && y >= sy && x < sx + sw && y < sy + sh) continue;
            const i = 4 * (y * w + x);
            const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
            sum += d;
            count += 1;
            if (d > 96) far += 1;
            const part = partAt(x / scale, y / scale);
            part.sum += d;
            part.count += 1;
        }
    }
    const worst = parts.map((p) => ({ name: p.name, mean: p.count ? p.sum / p.count : 0 }))
        .sort((p, q) => q.mean - p.mean)[0];
    return { size, referenceSize, mean: sum / count, farOff: far / count, worst };
}
