// Functions evaluated inside the page (each self-contained: puppeteer sends
// its source). They read the page's own objects, window.halvern.

// Gives the page `window.probe`: an engine of its own that receives every
// value the session sends the player (as the player's worklet engine does)
// and reads it back with the engine's own get, and a second engine that
// says what value the engine makes of a given one (legal()).
export async function installProbe() {
    const { session } = window.halvern;
    const { loadEngine } = await import('/engine/halvern-engine.mjs');
    const bytes = await (await fetch('/engine/halvern-engine.wasm')).arrayBuffer();
    const engine = await loadEngine(bytes);
    const fed = engine.create();
    const judge = engine.create();
    const player = session.player;
    if (!player) throw new Error('the session has no player after a file was opened and played');
    for (const [id, v] of Object.entries(session.snapshot().parameters)) fed.setParameterById(id, v);
    const forward = player.setParameter.bind(player);
    const sent = [];
    player.setParameter = (id, v) => {
        sent.push(id);
        fed.setParameterById(id, v);
        forward(id, v);
    };
    window.probe = {
        sent,
        engineValues: () => Object.fromEntries(engine.parameterIds.map((id, i) => [id, fed.getParameter(i)])),
        legal: (id, v) => judge.setParameterById(id, v),
    };
    return engine.parameterIds;
}

// What the panel, the session and the engine hold now, and what the engine
// makes of `nominal` ({id: plain}).
export function readState(nominal) {
    const { session, panel } = window.halvern;
    const aria = {};
    for (const el of panel.element.querySelectorAll('.control')) {
        aria[el.dataset.key] = {
            valuetext: el.getAttribute('aria-valuetext'),
            checked: el.getAttribute('aria-checked'),
            text: el.textContent,
            disabled: el.getAttribute('aria-disabled'),
        };
    }
    const legal = Object.fromEntries(Object.entries(nominal).map(([id, v]) => [id, window.probe.legal(id, v)]));
    return {
        snapshot: session.snapshot().parameters,
        engine: window.probe.engineValues(),
        legal,
        aria,
        focused: document.activeElement?.dataset?.key ?? document.activeElement?.className ?? null,
        latency: session.player.latency,
        sampleRate: session.player.sampleRate,
    };
}

// Where each control's element lies, in base units of the panel, and the
// panel's scale; with a pixel of the canvas for each (its colour at a
// point the control paints in its own colour).
export function layoutSeen(probes) {
    const { panel } = window.halvern;
    const origin = panel.element.getBoundingClientRect();
    const s = panel.scale;
    const canvas = panel.element.querySelector('canvas');
    const ctx = canvas.getContext('2d');
    const ratio = canvas.width / origin.width;
    const bounds = {};
    for (const el of panel.element.querySelectorAll('.control')) {
        const r = el.getBoundingClientRect();
        bounds[el.dataset.key] = [(r.left - origin.left) / s, (r.top - origin.top) / s, r.width / s, r.height / s];
    }
    const pixels = probes.map(({ key, at: [x, y] }) => {
        const [bx, by] = bounds[key];
        const d = ctx.getImageData(Math.floor((bx + x) * s * ratio), Math.floor((by + y) * s * ratio), 1, 1).data;
        return { key, rgb: '#' + [d[0], d[1], d[2]].map((c) => c.toString(16).padStart(2, '0')).join('') };
    });
    // What else the page shows, which must not overlap the panel.
    const others = ['.bar', '.side', '#message'].map((selector) => {
        const el = document.querySelector(selector);
        const r = el.getBoundingClientRect();
        const overlaps = !el.hidden && r.width > 0 && r.left < origin.right - 0.5 && r.right > origin.left + 0.5 &&
            r.top < origin.bottom - 0.5 && r.bottom > origin.top + 0.5;
        return { selector, overlaps, rect: [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v)) };
    });
    return { scale: s, width: origin.width, height: origin.height, right: origin.right, bottom: origin.bottom, bounds, pixels, others, canvasWidth: canvas.width };
}
