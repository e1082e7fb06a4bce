// The user's actions on the panel through Chromium's own input (trusted
// keyboard, mouse and wheel events at the screen position of each part).

export function actionsOn(page) {
    const scale = () => page.evaluate(() => window.halvern.panel.scale);
    const box = async (key) => {
        const el = await page.$(`.panel [data-key="${key}"]`);
        if (!el) throw new Error(`the panel has no control "${key}"`);
        return el.boundingBox();
    };
    // A point given in the control's base units, on the screen.
    const at = async (key, bx, by) => {
        const b = await box(key);
        const s = await scale();
        return bx === undefined ? [b.x + b.width / 2, b.y + b.height / 2] : [b.x + bx * s, b.y + by * s];
    };
    const press = async (name) => {
        const parts = name === ' ' ? ['Space'] : name.split('+');
        const key = parts.pop();
        for (const m of parts) await page.keyboard.down(m);
        await page.keyboard.press(key);
        for (const m of parts.reverse()) await page.keyboard.up(m);
    };

    return {
        async keys([key, ...names]) {
            await page.focus(`.panel [data-key="${key}"]`);
            for (const n of names) await press(n);
        },
        // Up by `upBasePixels` of the panel's base size, in 8 moves, with
        // `modifier` held if given.
        async drag([key, upBasePixels, modifier]) {
            const [x, y] = await at(key);
            const s = await scale();
            await page.mouse.move(x, y);
            if (modifier) await page.keyboard.down(modifier);
            await page.mouse.down();
            await page.mouse.move(x, y - upBasePixels * s, { steps: 8 });
            await page.mouse.up();
            if (modifier) await page.keyboard.up(modifier);
        },
        async altClick(key) {
            const [x, y] = await at(key);
            await page.keyboard.down('Alt');
            await page.mouse.click(x, y);
            await page.keyboard.up('Alt');
        },
        async doubleClick([key, bx, by]) {
            const [x, y] = await at(key, bx, by);
            await page.mouse.click(x, y, { count: 2 });
        },
        async wheel([key, deltaY]) {
            const [x, y] = await at(key);
            await page.mouse.move(x, y);
            await page.mouse.wheel({ deltaY });
        },
        async click(key) {
            const [x, y] = await at(key);
            await page.mouse.click(x, y);
        },
        // A click in the middle of the open typed entry, then `names` keys.
        async clickEntry(names) {
            const entry = await page.$('.panel .value-entry:not([hidden])');
            if (!entry) throw new Error('no typed entry is open');
            const b = await entry.boundingBox();
            await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
            for (const n of names) await press(n);
        },
        async pick(text) {
            const item = await page.waitForSelector(`.panel .choice-popup:not([hidden]) li ::-p-text(${text})`);
            await item.click();
        },
        async type([text, end]) {
            await page.keyboard.type(text);
            await press(end);
        },
        async preset(name) {
            await page.select('#preset', name);
        },
        // Lets the page paint and its events settle.
        async settle() {
            await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
        },
    };
}
