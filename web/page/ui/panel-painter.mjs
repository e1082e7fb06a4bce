// Paints the panel's controls onto one canvas over the artwork, each
// clipped to its own bounds as the plug-in's components are (the drive
// half one pixel wider, so its disc runs on under the tone half), in the
// plug-in's stacking order. Repaints in the next frame after something
// changed: a value, the size, the meter's levels.

import { drawChoice, drawDot, drawKnob, drawLabel, drawSlider, drawSplit, drawToggle } from './draw-controls.mjs';
import { proportionOf } from './control-input.mjs';
import { baseHeight, baseWidth, byKey, inactiveTextAlpha, paintOrder, sliderThumbY } from './layout.mjs';
import { drawMeter } from './meter.mjs';
import { numberText } from './text.mjs';

export class PanelPainter {
    constructor(parent, panel) {
        this.panel = panel;
        this.canvas = document.createElement('canvas');
        this.canvas.className = 'panel-canvas';
        this.canvas.setAttribute('aria-hidden', 'true');
        parent.append(this.canvas);
        this.ctx = this.canvas.getContext('2d');
        this.sized = false;
        this.dirty = true;
        // Each frame: the meter's levels, and a repaint when they or a value
        // changed.
        this.frame = () => {
            if (this.panel.pollMeter() || this.dirty) this.paint();
            this.request = requestAnimationFrame(this.frame);
        };
    }

    start() {
        if (!this.request) this.request = requestAnimationFrame(this.frame);
    }

    stop() {
        cancelAnimationFrame(this.request);
        this.request = 0;
    }

    invalidate() {
        this.dirty = true;
    }

    resize(scale) {
        const ratio = window.devicePixelRatio || 1;
        this.ratio = ratio;
        this.canvas.style.width = `${baseWidth * scale}px`;
        this.canvas.style.height = `${baseHeight * scale}px`;
        this.canvas.width = Math.round(baseWidth * scale * ratio);
        this.canvas.height = Math.round(baseHeight * scale * ratio);
        this.pixels = scale * ratio;
        this.sized = true;
        this.dirty = true;
        this.paint();
    }

    paint() {
        const { ctx, panel } = this;
        if (!this.sized) return;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
        for (const key of paintOrder) {
            const control = byKey(key);
            if (control.kind === 'label') {
                this.within(control.bounds, 0, () => drawLabel(ctx, this.geometry(control), control.text));
            } else {
                this.paintControl(control);
            }
        }
        this.dirty = false;
        panel.painted?.();
    }

    geometry(control) {
        const [, , w, h] = control.bounds;
        return { w, h, ring: control.ring, side: control.side, bipolar: control.bipolar, font: control.font };
    }

    within([x, y, w, h], extraWidth, draw) {
        const { ctx } = this;
        ctx.save();
        ctx.setTransform(this.pixels, 0, 0, this.pixels, x * this.pixels, y * this.pixels);
        ctx.beginPath();
        ctx.rect(0, 0, w + extraWidth, h);
        ctx.clip();
        draw();
        ctx.restore();
    }

    paintControl(control) {
        const { ctx, panel } = this;
        const g = this.geometry(control);
        const session = panel.session;
        const value = control.id ? session.get(control.id) : 0;
        const row = control.id ? panel.row(control.id) : null;
        const extra = control.kind === 'split' && control.side === 0 ? 1 : 0;
        this.within(control.bounds, extra, () => {
            switch (control.kind) {
                case 'knob': {
                    const alpha = panel.enabled(control) ? 1 : inactiveTextAlpha;
                    drawKnob(ctx, g, proportionOf(row, value), session.valueText(control.id, value), alpha);
                    break;
                }
                case 'split':
                    drawSplit(ctx, g, proportionOf(row, value), numberText(value, 0));
                    break;
                case 'slider':
                    drawSlider(ctx, control, g, sliderThumbY(control, proportionOf(row, value)), numberText(value, 1));
                    break;
                case 'dot':
                    drawDot(ctx, g, value > 0.5);
                    break;
                case 'toggle':
                    drawToggle(ctx, g, control.text, value > 0.5);
                    break;
                case 'choice':
                    drawChoice(ctx, g, session.valueText(control.id, value));
                    break;
                case 'meter':
                    drawMeter(ctx, g, panel.meter);
                    break;
                default:
                    break;
            }
        });
    }
}
