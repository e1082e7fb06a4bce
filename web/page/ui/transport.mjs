// Play / stop, loop, the position bar (click or drag to seek, arrows step
// it), A/B and the speaker models, all on the session's player. The
// controls follow the player: its 'position' events move the bar (not
// while the user drags it) and 'ended' resets the play button.

import { timeText } from './time-text.mjs';

const watchSeconds = 2;

export class Transport {
    // `getPlayer()` gives the session's player (made on first use);
    // `showError(text)` says why when it cannot be made.
    constructor(elements, session, getPlayer, showError) {
        this.el = elements;
        this.showError = showError;
        this.session = session;
        this.getPlayer = getPlayer;
        this.player = null;
        this.dragging = false;
        const { play, loop, position, ab, speaker } = elements;

        play.addEventListener('click', async () => {
            const player = await this.ensure();
            if (!player) return;
            if (player.playing) player.stop();
            else {
                player.play();
                this.watchOutput(player);
            }
            this.show();
        });
        loop.addEventListener('change', async () => (await this.ensure())?.setLoop(loop.checked));
        ab.addEventListener('click', async () => {
            const player = await this.ensure();
            if (!player) return;
            player.setBypassed(!player.bypassed);
            this.show();
        });
        speaker.addEventListener('change', async (event) => {
            const player = await this.ensure();
            if (player && event.target.name === 'speaker') player.setSpeakerModel(event.target.value);
        });

        position.addEventListener('pointerdown', () => (this.dragging = true));
        const release = () => (this.dragging = false);
        position.addEventListener('pointerup', release);
        position.addEventListener('pointercancel', release);
        position.addEventListener('change', release);
        position.addEventListener('input', async () => {
            const player = await this.ensure();
            player?.seek(Number(position.value));
            this.showTime(Number(position.value));
        });
    }

    async ensure() {
        let player;
        try {
            player = await this.getPlayer();
        } catch (error) {
            this.showError(`Playback cannot start: ${error.message}`);
            return null;
        }
        if (player && player !== this.player) this.follow(player);
        return player;
    }

    // Where audio cannot start (no output device; Firefox without a sound
    // server), the context's clock does not move: after two seconds the
    // player stops and the page says so, and that rendering still works.
    watchOutput(player) {
        const context = player.context, start = context?.currentTime;
        if (!context) return;
        setTimeout(() => {
            if (!player.playing || player.context !== context || context.currentTime !== start) return;
            player.stop();
            this.show();
            this.showError('Playback is unavailable: this browser could not start its audio output (no output device, ' +
                'or no sound server). Rendering still works: Render and download gives the file through Halvern.');
        }, watchSeconds * 1000);
    }

    follow(player) {
        this.player = player;
        player.addEventListener('position', () => this.show());
        player.addEventListener('ended', () => this.show());
        player.setLoop?.(this.el.loop.checked);
        const speaker = this.el.speaker.querySelector('input:checked')?.value ?? 'off';
        player.setSpeakerModel?.(speaker);
    }

    // A file is loaded: everything is usable, the bar spans the file.
    ready(file) {
        const { play, loop, position, ab, speaker } = this.el;
        for (const e of [play, loop, position, ab, speaker]) e.disabled = false;
        position.max = String(file.frames / file.sampleRate);
        position.value = '0';
        this.ensure().then(() => this.show());
    }

    show() {
        const player = this.player;
        if (!player) return;
        const { play, ab, position } = this.el;
        play.textContent = player.playing ? 'Stop' : 'Play';
        play.setAttribute('aria-pressed', String(!!player.playing));
        ab.setAttribute('aria-pressed', String(!!player.bypassed));
        ab.textContent = player.bypassed ? 'A/B: hearing the original' : 'A/B: hearing Halvern';
        if (!this.dragging) position.value = String(player.position);
        this.showTime(this.dragging ? Number(position.value) : player.position);
    }

    showTime(at) {
        const duration = this.player?.duration ?? Number(this.el.position.max);
        const text = timeText(at);
        this.el.time.textContent = `${text} / ${timeText(duration)}`;
        this.el.position.setAttribute('aria-valuetext', `${text} of ${timeText(duration)}`);
    }
}
