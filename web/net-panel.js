// The duel panel: hosting a duel (a room code through the site's relay, or
// a code to send without a server, with its QR code) and joining one (a
// room code, or a pasted offer code answered with a code to send back), and
// the duel's state as a line of text with a way to host again.
//
// Relies on: web/net.js (NetDuelPage), web/qr.js, the page's #duel-* elements.
// Limits: the relay ways start the duel on a fresh page (its URL options);
// the code ways run on the page as it is.

import { qrSvg } from './qr.js';
import { NetState } from './net.js';
import { duelSearch } from './options.js';

const element = (id) => document.getElementById(id);

function showCode(box, code) {
    element(`${box}-text`).value = code;
    element(`${box}-qr`).innerHTML = qrSvg(code);
    element(box).hidden = false;
}

export function startDuelPanel(net) {
    const panel = element('duel-panel');
    panel.dataset.state = 'idle';
    const status = element('duel-status');
    const colour = () => element('duel-colour').value;
    element('duel-button').addEventListener('click', () => {
        panel.hidden = !panel.hidden;
        element('duel-button').setAttribute('aria-pressed', String(!panel.hidden));
    });
    const go = (duel) => { window.location.search = duelSearch(window.location.search, duel); };
    element('duel-host').addEventListener('click', () => go({ host: true, player: colour() }));
    element('duel-join').addEventListener('click', () => {
        const room = element('duel-room').value.trim().toUpperCase();
        if (/^[0-9A-Z]{6}$/.test(room)) go({ join: room }); else status.textContent = 'A room code has six letters and digits.';
    });
    element('duel-again').addEventListener('click', () => go({ host: true, player: net.player || colour() }));

    const failed = (error) => { status.textContent = error.message; };
    element('duel-host-code').addEventListener('click', () => {
        net.hostWithCode(colour(), net.delay).then((code) => showCode('duel-offer', code)).catch(failed);
    });
    element('duel-make-answer').addEventListener('click', () => {
        net.joinWithCode(element('duel-offer-paste').value).then((code) => showCode('duel-answer', code)).catch(failed);
    });
    element('duel-accept').addEventListener('click', () => {
        net.acceptCode(element('duel-answer-paste').value).catch(failed);
    });

    return {
        // The duel's state and its message, as the page's status shows them.
        stateChanged(state, message) {
            panel.dataset.state = state;
            if (message !== '') status.textContent = message;
            else if (state === NetState.playing) status.textContent = `Playing ${net.player} against the other page.`;
            element('duel-again').hidden = ![NetState.left, NetState.failed, NetState.outOfStep].includes(state);
            if (state !== NetState.idle) panel.hidden = false;
        },
    };
}
