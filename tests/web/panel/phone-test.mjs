// WebPage.PhoneScrollsAndKeepsTheTransportInReach: the page on a 375 x 667
// touch phone (headless Chromium's emulation): a swipe that starts on the
// panel's artwork scrolls the page, one that starts on a knob moves the
// knob and not the page; Play and A/B stay on screen wherever the page is
// scrolled; the file's line shows its whole name and duration.

import { join } from 'node:path';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { main, assert } from '../harness/web-test.mjs';
import { openFile } from './surround-checks.mjs';
import { writeSineWav } from './wav-fixture.mjs';

const show = (v) => JSON.stringify(v);

main(async ({ open }) => {
    const work = mkdtempSync(join(tmpdir(), 'halvern-phone-test-'));
    try {
        const { page } = await open('/index.html');
        await page.emulate({
            viewport: { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
            userAgent: 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
        });
        await page.reload();
        await page.waitForSelector('html[data-ready=true]');
        const name = 'a rather long name of a mix for the phone test.wav';
        await openFile(page, writeSineWav(join(work, name), { seconds: 2.5 }).path);
        const cdp = await page.createCDPSession();
        // A finger's swipe up by 250 px, as the touch screen gives it.
        const swipe = async (x, y) => {
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
            for (let k = 1; k <= 10; ++k) {
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - 25 * k }] });
                await new Promise((r) => setTimeout(r, 16));
            }
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
            await new Promise((r) => setTimeout(r, 300));
        };
        // Waits until the page's scrolling has come to rest (a fling goes on
        // after the finger lifts; on a busy machine for longer than a swipe
        // waits), at most 3 s: 10 frames in a row at the same place.
        const settle = () => page.evaluate(() => new Promise((done) => {
            let last = window.scrollY, still = 0;
            const started = performance.now();
            const frame = () => {
                still = window.scrollY === last ? still + 1 : 0;
                last = window.scrollY;
                if (still >= 10 || performance.now() - started > 3000) done(last);
                else requestAnimationFrame(frame);
            };
            requestAnimationFrame(frame);
        }));
        // Back at the top, and at rest there.
        const toTop = async () => {
            await settle();
            await page.evaluate(() => window.scrollTo(0, 0));
            await settle();
        };

        // A point of the artwork that no control covers, and the Mix knob's middle.
        const points = await page.evaluate(() => {
            window.scrollTo(0, 0);
            const panel = document.querySelector('.panel').getBoundingClientRect();
            const knob = window.halvern.panel.controlElement('boost').getBoundingClientRect();
            for (let y = panel.top + 5; y < panel.bottom; y += 7) {
                for (let x = panel.left + 5; x < panel.right; x += 7) {
                    const el = document.elementFromPoint(x, y);
                    if (el && el.closest('.panel') && !el.closest('.control')) return { art: [x, y], knob: [knob.x + knob.width / 2, knob.y + knob.height / 2] };
                }
            }
            return null;
        });
        assert(points, 'no point of the panel lies off its controls');
        await toTop();
        await swipe(...points.art);
        const scrolled = await page.evaluate(() => window.scrollY);
        assert(scrolled > 50, `a swipe up that starts on the panel's artwork scrolled the page by ${scrolled} px (touch-action must let the page pan)`);

        await toTop();
        const mixBefore = await page.evaluate(() => window.halvern.session.get('BOOST_ID'));
        await swipe(...points.knob);
        await settle();
        const onKnob = await page.evaluate(() => ({ scroll: window.scrollY, mix: window.halvern.session.get('BOOST_ID') }));
        assert(onKnob.scroll < 5 && onKnob.mix > mixBefore, `a swipe up on the Mix knob: the page scrolled ${onKnob.scroll} px and ` +
            `Mix went from ${mixBefore} to ${onKnob.mix}; expected the knob to turn up and the page to stay`);

        for (const where of ['top', 'bottom']) {
            const seen = await page.evaluate((where) => {
                window.scrollTo(0, where === 'top' ? 0 : document.documentElement.scrollHeight);
                const inView = (id) => {
                    const r = document.getElementById(id).getBoundingClientRect();
                    return r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 && r.right <= window.innerWidth;
                };
                return { play: inView('play'), ab: inView('ab'), scroll: window.scrollY };
            }, where);
            assert(seen.play && seen.ab, `scrolled to the ${where} (${seen.scroll} px) Play or A/B lies off the screen: ${show(seen)}`);
        }
        const line = await page.evaluate(() => {
            const el = document.getElementById('file-name');
            const r = el.getBoundingClientRect();
            return { text: el.textContent, cut: el.scrollWidth > el.clientWidth + 1, right: r.right, width: window.innerWidth };
        });
        assert(line.text.includes(name) && line.text.includes('2.5 s') && !line.cut && line.right <= line.width,
            `the file's line on a phone: ${show(line)} (its name and duration must show whole)`);
        // The bar at the foot does not hide the end of the page.
        const last = await page.evaluate(() => {
            window.scrollTo(0, document.documentElement.scrollHeight);
            const bar = document.getElementById('transport-bar').getBoundingClientRect();
            const end = document.getElementById('save-preset').getBoundingClientRect();
            return { barTop: bar.top, endBottom: end.bottom };
        });
        assert(last.endBottom <= last.barTop, `scrolled to the end, the transport bar covers the last button: ${show(last)}`);
        console.log(`on a 375 x 667 phone: a swipe on the artwork scrolled ${scrolled} px; one on Mix turned it from ${mixBefore} to ${onKnob.mix}`);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});
