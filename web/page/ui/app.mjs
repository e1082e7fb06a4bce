// The page: makes the session (which says clearly what this browser lacks),
// the panel scaled into its box, and the file, preset, listening and render
// controls around it.

import { HalvernSession } from '../audio/session.mjs';
import { attachFileOpen } from './file-open.mjs';
import { loadFonts } from './fonts.mjs';
import { Panel } from './panel.mjs';
import { attachRender, download } from './render-download.mjs';
import { attachLevelMatch, OutputPeakView } from './level-view.mjs';
import { PresetChoice } from './preset-choice.mjs';
import { LevelMatch } from '../audio/level-match.mjs';
import { vstPreset } from '../audio/vst3-preset.mjs';
import { SpectrumView } from './low-end-view.mjs';
import { Transport } from './transport.mjs';

const $ = (id) => document.getElementById(id);
const startPreset = 'Phone Speaker';
const message = $('message');

function showMessage(text, fatal = false) {
    message.textContent = text;
    message.classList.toggle('fatal', fatal);
    message.hidden = false;
}

function clearMessage() {
    message.hidden = true;
    message.textContent = '';
}

async function start() {
    const baseUrl = new URL('./', document.baseURI);
    let session;
    try {
        [session] = await Promise.all([HalvernSession.create({ baseUrl }), loadFonts(baseUrl)]);
    } catch (error) {
        showMessage(`Halvern cannot run in this browser: ${error.message}`, true);
        return;
    }

    const box = $('panel-box');
    // The artwork in the HTML shows the panel's place while the scripts
    // load; the panel brings its own.
    const early = box.querySelector('img.panel-art');
    const panel = new Panel(box, session, { artUrl: new URL('artwork/bgFull.svg', baseUrl).href });
    early?.remove();
    // The box's width is the layout's; its height follows the panel, so the
    // height the panel may take is what the window leaves below the box's
    // top (less the page's margin).
    const fit = () => {
        const rect = box.getBoundingClientRect();
        panel.fit(box.clientWidth, window.innerHeight - (rect.top + window.scrollY) - 16);
    };
    new ResizeObserver(fit).observe(box);
    window.addEventListener('resize', fit);
    // A change of the pixel ratio alone (a window moved to another screen)
    // fires no resize: watch for it.
    const watchRatio = () => {
        matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
            fit();
            watchRatio();
        }, { once: true });
    };
    watchRatio();
    fit();

    // The page opens with a factory preset, since at the plug-in's
    // defaults (Mix 0 %) Halvern changes nothing a newcomer could hear:
    // Phone Speaker, the preset that shows most plainly what Halvern is for
    // (bass that reads on a small speaker; "Hear it on a phone" below).
    // ?preset=NAME opens with another, ?preset= with the plug-in's defaults.
    const presets = new PresetChoice({ select: $('preset'), purpose: $('preset-purpose') }, session);
    const asked = new URLSearchParams(location.search).get('preset');
    const opening = asked ?? startPreset;
    if (opening) {
        try {
            presets.choose(opening);
        } catch (error) {
            showMessage(error.message);
        }
    }

    // The player is made on the first use that comes from the user (a
    // browser starts audio only then).
    const getPlayer = async () => session.player ?? (await session.startPlayer());
    const transport = new Transport(
        { play: $('play'), loop: $('loop'), position: $('position'), time: $('time'), ab: $('ab'), speaker: $('speaker') },
        session,
        getPlayer,
        (text) => showMessage(text),
    );
    const levelMatch = new LevelMatch(session);
    attachLevelMatch({ toggle: $('match'), status: $('match-status') }, levelMatch);
    const peak = new OutputPeakView({ peak: $('peak'), clip: $('clip') }, session);
    const spectrum = new SpectrumView($('spectrum'));
    spectrum.draw(null);
    const tick = () => {
        const player = session.player;
        peak.update();
        if (player?.playing && typeof player.spectrum === 'function') spectrum.draw(player.spectrum());
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);

    const renderButton = $('render');
    const bits = $('bits');
    attachRender({ button: renderButton, bits, status: $('render-status') }, session, (text) => showMessage(text));
    const savePreset = $('save-preset');
    savePreset.addEventListener('click', () => {
        const values = Object.fromEntries(session.values);
        const name = presets.current ? `${presets.label}.vstpreset` : 'Halvern settings.vstpreset';
        download(vstPreset(session.parameters, values), name, 'application/octet-stream');
    });
    savePreset.disabled = false;

    const fileName = $('file-name');
    const open = async (file) => {
        fileName.textContent = `Opening ${file.name}…`;
        try {
            const info = await session.openFile(file, file.name);
            clearMessage();
            const seconds = (info.frames / info.sampleRate).toFixed(1);
            const layout = info.channels === 1 ? 'mono' : 'stereo';
            const kind = [String(info.format ?? '').toUpperCase(), info.bitsPerSample ? `${info.bitsPerSample}-bit` : '',
                info.isFloat ? 'float' : ''].filter(Boolean).join(' ');
            fileName.textContent = `${info.name}: ${seconds} s, ${layout}, ${info.sampleRate} Hz${kind ? `, ${kind}` : ''}`;
            transport.ready(info);
            renderButton.disabled = false;
            bits.disabled = false;
            $('match').disabled = false;
        } catch (error) {
            const current = session.file;
            fileName.textContent = current ? `${current.name} (still open)` : 'No file yet: open or drop a WAV, AIFF or FLAC file.';
            showMessage(`${file.name} cannot be opened: ${error.message}`);
        }
    };
    const openButton = $('open-file');
    attachFileOpen({ button: openButton, input: $('file-input'), hint: $('drop-hint') }, open);
    openButton.disabled = false;

    // For tests and curious users: the page's objects.
    window.halvern = { session, panel, transport, presets, levelMatch };
    document.documentElement.dataset.ready = 'true';
}

start();
