// Touch on the picture: a tap in the calibration view picks the colour
// there for the chosen player (as a click does for its button's player); a
// touch held and moved reads out the pixels under it, as hover does. The
// touch events are taken whole, so the browser neither scrolls nor zooms
// the picture nor makes mouse events of them.

// A touch that moves further than this (CSS pixels) reads out; it is no tap.
const tapSlop = 10;

// `area` is the element around the picture; pointAt(clientX, clientY) gives
// the logical picture's pixel; handlers: anyInput(), action(a),
// pointerMoved(x, y), pickingNow() (the calibration view is on) and
// chosenPlayer() ('red' or 'blue').
export function listenToTouch(area, pointAt, handlers) {
    let touch = null;  // { id, x, y (client), moved }
    const find = (list) => (touch === null ? null : Array.from(list).find((t) => t.identifier === touch.id) || null);
    area.addEventListener('touchstart', (event) => {
        event.preventDefault();
        handlers.anyInput();
        if (touch !== null || event.changedTouches.length === 0) return;
        const t = event.changedTouches[0];
        touch = { id: t.identifier, x: t.clientX, y: t.clientY, moved: false };
        const p = pointAt(t.clientX, t.clientY);
        handlers.pointerMoved(p.x, p.y);
    }, { passive: false });
    area.addEventListener('touchmove', (event) => {
        event.preventDefault();
        const t = find(event.changedTouches);
        if (t === null) return;
        if (Math.hypot(t.clientX - touch.x, t.clientY - touch.y) > tapSlop) touch.moved = true;
        const p = pointAt(t.clientX, t.clientY);
        handlers.pointerMoved(p.x, p.y);
    }, { passive: false });
    area.addEventListener('touchend', (event) => {
        event.preventDefault();
        const t = find(event.changedTouches);
        if (t === null) return;
        const tapped = !touch.moved;
        const start = pointAt(touch.x, touch.y);
        touch = null;
        if (tapped && handlers.pickingNow()) {
            handlers.action({ name: 'pickColour', player: handlers.chosenPlayer(), x: start.x, y: start.y });
        }
    }, { passive: false });
    area.addEventListener('touchcancel', () => { touch = null; });
}
