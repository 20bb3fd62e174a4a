// Whether each player's colour is seen now: the blob counts of the game's
// last stepped frame, shown beside the picture. A badge changes only when
// its count does.

export class PlayersSeen {
    // `badges` maps 'red' and 'blue' to the elements that show them.
    constructor(badges) {
        this.badges = badges;
        this.shown = { red: null, blue: null };
    }

    // After a step: blobCount(player) gives the player's blobs on that frame.
    frameStepped(blobCount) {
        this.show('red', blobCount('red'));
        this.show('blue', blobCount('blue'));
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
