// The arena guide of a duel between two pages: over the picture, the half
// of the shared 320x240 field where this page's player should stand (red the
// camera's left half, blue its right), so the two players, each in front of
// a camera of their own, do not overlap in the field both games step.
// Display only: nothing of it reaches the game. Not shown in the
// calibration view, whose picture and panel it would cover.
//
// Relies on: the page's #duel-guide element over the stage and the canvas's
// size as fitCanvas set it.
// Limits: a guide, not a rule: a player may stand anywhere; where the two
// masks overlap, the arena shows red (see NetDuel).

const element = (id) => document.getElementById(id);

export class ArenaGuide {
    constructor(canvas) {
        this.canvas = canvas;
        this.box = element('duel-guide');
        this.half = element('duel-guide-half');
        this.label = element('duel-guide-label');
        this.player = null;
        this.mirrored = false;
    }

    // The duel's player ('red' or 'blue'), or null for no guide.
    show(player) {
        this.player = player;
        this.update();
    }

    setMirrored(on) {
        this.mirrored = on;
        this.update();
    }

    // Follows the picture's size on the page.
    update() {
        this.box.hidden = this.player === null;
        if (this.player === null) return;
        this.box.style.width = this.canvas.style.width;
        this.box.style.height = this.canvas.style.height;
        // The camera's left half is on the picture's left, or its right when
        // the picture is shown mirrored.
        const onLeft = (this.player === 'red') !== this.mirrored;
        this.half.style.left = onLeft ? '0' : '50%';
        this.half.dataset.player = this.player;
        this.label.textContent = `${this.player}: stand in this half`;
    }
}
