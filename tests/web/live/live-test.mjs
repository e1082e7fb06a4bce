// The live path's browser tests (web/page/audio/halvern-worklet.js and
// live-player.mjs) in headless Chromium:
//   node live-test.mjs --node-modules DIR --site DIR --tests DIR CASE HALVERN_RENDER
// CASE is one of the keys of `cases` below (signal-cases.mjs,
// player-cases.mjs); each runs functions of in-page.mjs in live-test.html.

import { main, assert, parseCommandLine } from '../harness/web-test.mjs';
import { makeFixtures } from './fixtures.mjs';
import { abWithoutAClick, equalsOfflinePath, glideAndLoop, stopAndSeek } from './signal-cases.mjs';
import { lowEndAfterSilence, meterAndSpectrum, playerTransport, sessionRender, speakerModel } from './player-cases.mjs';

const cases = { equals: equalsOfflinePath, ab: abWithoutAClick, speaker: speakerModel, glide: glideAndLoop,
    transport: stopAndSeek, meter: meterAndSpectrum, player: playerTransport, session: sessionRender,
    lowend: lowEndAfterSilence };

const [caseName, renderer] = parseCommandLine().positionals;
assert(cases[caseName], `unknown case "${caseName}": use one of ${Object.keys(cases).join(', ')}`);
assert(renderer, 'give the halvern-render program after the case');

const fixtures = makeFixtures(renderer);
main((harness) => cases[caseName](harness, fixtures), { mounts: { '/data/': fixtures.data } });
