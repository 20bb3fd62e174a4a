// The calibration view's offset editor: for each player the six offsets,
// each with a button that raises it and one that lowers it, doing the same
// game action as the key named in the button's label.

import { adjustKeys } from './controls.js';

const players = ['red', 'blue'];

export class OffsetEditor {
    // `container` receives the editor; perform(action) does a game action;
    // offsetsOf(player) gives the player's six offsets now.
    constructor(container, perform, offsetsOf) {
        this.container = container;
        this.offsetsOf = offsetsOf;
        this.values = {};
        for (const player of players) {
            const group = document.createElement('div');
            group.className = `offsets ${player}`;
            group.setAttribute('role', 'group');
            group.setAttribute('aria-label', `${player} offsets`);
            const title = document.createElement('span');
            title.className = 'offsets-title';
            title.textContent = player;
            group.append(title);
            this.values[player] = [];
            for (let index = 0; index < 6; ++index) {
                const cell = document.createElement('div');
                cell.className = 'offset';
                const button = (step, sign) => {
                    const b = document.createElement('button');
                    b.type = 'button';
                    b.textContent = sign;
                    b.dataset.player = player;
                    b.dataset.index = String(index);
                    b.dataset.step = step;
                    b.setAttribute('aria-label', `${player} offset ${index} ${step === 'raise' ? 'up' : 'down'} ` +
                        `(key ${adjustKeys[player][step][index]})`);
                    b.addEventListener('click', () => perform({ name: 'adjustOffset', player, index, step }));
                    return b;
                };
                const value = document.createElement('output');
                value.setAttribute('aria-label', `${player} offset ${index}`);
                this.values[player].push(value);
                cell.append(button('raise', '+'), value, button('lower', '\u2212'));
                group.append(cell);
            }
            container.append(group);
        }
        this.refresh();
    }

    // The offsets as the game holds them now.
    refresh() {
        for (const player of players) {
            const offsets = this.offsetsOf(player);
            this.values[player].forEach((output, i) => {
                const text = String(offsets[i]);
                if (output.textContent !== text) output.textContent = text;
            });
        }
    }
}
