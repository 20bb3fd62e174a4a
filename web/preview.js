// The small live camera preview beside the picture: the camera's own
// stream in a video element, so a player sees that the camera works and
// where they stand. Hidden in the demo, where there is no camera.

export class CameraPreview {
    constructor(video) {
        this.video = video;
        this.video.muted = true;
        this.video.playsInline = true;
    }

    show(stream) {
        this.video.srcObject = stream;
        this.video.hidden = stream === null;
        if (stream !== null) this.video.play().catch(() => { /* shown again on the next frame it gets */ });
    }

    // Flipped with the picture when the mirror is on.
    setMirrored(on) {
        this.video.classList.toggle('mirrored', on);
    }
}
