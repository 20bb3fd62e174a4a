// Whether each player's colour is seen now: the blob counts of the game's
// last stepped frame (its JSON line), shown beside the picture. Read a few
// times a second, not on every frame, as the line is built for the asking.

const readEveryMs = 100;

export class PlayersSeen {
    // `badges` maps 'red' and 'blue' to the elements that show them.
    constructor(badges) {
        this.badges = badges;
        this.lastRead = -Infinity;
        this.shown = { red: null, blue: null };
    }

    // After a step: frameJson() gives the frame's line when asked.
    frameStepped(frameJson) {
        const now = performance.now();
        if (now - this.lastRead < readEveryMs) return;
        this.lastRead = now;
        const line = JSON.parse(frameJson());
        this.show('red', line.redBlobs);
        this.show('blue', line.blueBlobs);
    }

    show(player, blobs) {
        if (this.shown[player] === blobs) return;
        this.shown[player] = blobs;
        const badge = this.badges[player];
        badge.dataset.seen = blobs > 0 ? 'yes' : 'no';
        badge.textContent = blobs > 0 ? `${player}: seen` : `${player}: not seen`;
        badge.title = `${blobs} ${player} object${blobs === 1 ? '' : 's'} found in the last frame`;
    }
}
