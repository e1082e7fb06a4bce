// Debian's Chromium, headless, driven through puppeteer-core (installed into
// the build folder by install.sh, so it is loaded from there).

import { createRequire } from 'node:module';
import { accessSync, constants, existsSync } from 'node:fs';
import { join } from 'node:path';

// The Chromium to drive: HALVERN_CHROMIUM, else Debian's; null when absent.
export function chromiumPath() {
    const path = process.env.HALVERN_CHROMIUM || '/usr/bin/chromium';
    try {
        accessSync(path, constants.X_OK);
        return path;
    } catch {
        return null;
    }
}

// puppeteer-core from the install folder (install.sh DEST); null when absent.
export function loadPuppeteer(nodeModulesDir) {
    if (!existsSync(join(nodeModulesDir, 'node_modules', 'puppeteer-core', 'package.json'))) return null;
    const require = createRequire(join(nodeModulesDir, 'package.json'));
    return require('puppeteer-core');
}

// New headless mode (AudioWorklet and OfflineAudioContext run without a
// sound device); no sandbox, which refuses to run as root; audio may start
// without a user gesture.
export const chromiumArgs = [
    '--headless=new',
    '--no-sandbox',
    '--autoplay-policy=no-user-gesture-required',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-gpu',
    '--disable-dev-shm-usage',
    '--mute-audio',
];

export async function launchChromium(puppeteer, executablePath) {
    return puppeteer.launch({
        executablePath,
        headless: true,
        args: chromiumArgs,
        // Chromium's own first-run and extension defaults stay off.
        ignoreDefaultArgs: ['--enable-automation'],
        protocolTimeout: 600000,
    });
}
