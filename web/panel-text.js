// The calibration panel's lines as page text beside the picture, where the
// scaled canvas would draw them smaller than a readable size (a phone, a
// small window). The canvas keeps drawing them too; this is a copy.

// Smallest panel text, CSS pixels; the canvas draws it 13 px high at scale 1.
const smallestTextPx = 11;
const canvasTextPx = 13;

export class PanelText {
    // `element` shows the lines; `canvas` is the scaled picture, `picture`
    // its logical size.
    constructor(element, canvas, picture) {
        this.element = element;
        this.canvas = canvas;
        this.picture = picture;
        this.text = null;
    }

    // After each drawn scene: `scene` as drawn, `texts` the text lines drawn
    // (the scene's, then the page's own). The lines go in two columns, as
    // the panel has them: those left of the picture's middle, then the rest.
    update(scene, texts) {
        const shown = scene.frontEndText.shown;
        const scale = this.canvas.getBoundingClientRect().width / this.picture.width;
        const wanted = shown && scale * canvasTextPx < smallestTextPx;
        if (this.element.hidden === wanted) this.element.hidden = !wanted;
        if (!wanted) return;
        const left = [], right = [];
        scene.texts.forEach(({ x }, i) => (x < this.picture.width / 2 ? left : right).push(texts[i]));
        right.push(...texts.slice(scene.texts.length));
        const text = `${left.join('\n')}\u0000${right.join('\n')}`;
        if (text === this.text) return;
        this.text = text;
        const [leftColumn, rightColumn] = this.columns();
        leftColumn.textContent = left.join('\n');
        rightColumn.textContent = right.join('\n');
    }

    columns() {
        if (this.element.children.length !== 2) {
            this.element.replaceChildren(document.createElement('pre'), document.createElement('pre'));
        }
        return this.element.children;
    }
}
