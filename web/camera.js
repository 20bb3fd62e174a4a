// The camera: getUserMedia asking for the game's frame size, the chooser of video inputs
// (the choice kept in localStorage), and one call per new video frame with
// the frame's RGBA pixels as the browser delivers them (grab.js).

import { TrackFrames, VideoElementFrames, trackFramesAvailable } from './grab.js';

const storageKey = 'camduel.camera';

// What went wrong, in words for the page.
export function cameraProblem(error) {
    switch (error && error.name) {
        case 'NotAllowedError':
        case 'SecurityError':
            return 'The camera may not be used: permission was denied.';
        case 'NotFoundError':
        case 'OverconstrainedError':
            return 'No camera was found.';
        case 'NotReadableError':
            return 'The camera is busy or could not be read.';
        default:
            return `The camera could not be opened (${error && error.name ? `${error.name}: ${error.message}` : error}).`;
    }
}

export class Camera {
    // onFrame(frame) for each new frame, its pixels copied into `target`
    // (see grab.js); onStopped(message) once when the camera cannot be
    // opened or stops. `frameSize` is { width, height }, the size the game
    // processes; with keepRgba each frame also comes as RGBA.
    constructor(frameSize, target, onFrame, onStopped, keepRgba = false) {
        this.frameSize = frameSize;
        this.target = target;
        this.keepRgba = keepRgba;
        this.onFrame = onFrame;
        this.onStopped = onStopped;
        this.video = document.createElement('video');
        this.video.muted = true;
        this.video.playsInline = true;
        this.stream = null;
        this.frames = null;  // where the frames come from (grab.js)
        this.running = false;
        this.label = 'none';
        this.grabPath = 'none';  // 'track' or 'video', for the tests and the benchmark
    }

    get savedDeviceId() {
        try { return localStorage.getItem(storageKey); } catch { return null; }
    }

    set savedDeviceId(id) {
        try { localStorage.setItem(storageKey, id); } catch { /* private mode: not remembered */ }
    }

    // The video inputs, for the chooser.
    static async videoInputs() {
        const devices = await navigator.mediaDevices.enumerateDevices();
        return devices.filter((d) => d.kind === 'videoinput');
    }

    async start(deviceId) {
        this.stop();
        if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
            this.onStopped('This browser gives the page no camera (a page needs https or localhost for one).');
            return;
        }
        // The camera's own mode nearest the game's frame size, not cropped or
        // scaled by the browser: a frame of another size is resampled by the
        // game as the desktop's grabber resamples it.
        const video = { width: { ideal: this.frameSize.width }, height: { ideal: this.frameSize.height },
            resizeMode: 'none' };
        const wanted = deviceId || this.savedDeviceId;
        let stream = null;
        try {
            stream = await navigator.mediaDevices.getUserMedia({ audio: false,
                video: wanted ? { ...video, deviceId: { exact: wanted } } : video });
        } catch (error) {
            // A remembered camera that has gone: any camera will do.
            if (wanted && !deviceId && (error.name === 'NotFoundError' || error.name === 'OverconstrainedError')) {
                try {
                    stream = await navigator.mediaDevices.getUserMedia({ audio: false, video });
                } catch (again) {
                    this.onStopped(cameraProblem(again));
                    return;
                }
            } else {
                this.onStopped(cameraProblem(error));
                return;
            }
        }
        this.stream = stream;
        const track = stream.getVideoTracks()[0];
        this.label = track.label || 'camera';
        const settings = track.getSettings();
        if (settings.deviceId && deviceId) this.savedDeviceId = settings.deviceId;
        track.addEventListener('ended', () => this.stopped('The camera stopped.'));
        this.video.srcObject = stream;
        try {
            await this.video.play();
        } catch (error) {
            this.stopped(cameraProblem(error));
            return;
        }
        this.running = true;
        this.watchFrames();
    }

    stop() {
        this.running = false;
        if (this.frames) this.frames.stop();
        this.frames = null;
        if (this.stream) this.stream.getTracks().forEach((t) => t.stop());
        this.stream = null;
    }

    stopped(message) {
        if (!this.running && this.stream === null) return;
        this.stop();
        this.onStopped(message);
    }

    get deviceId() {
        const track = this.stream && this.stream.getVideoTracks()[0];
        return track ? track.getSettings().deviceId : null;
    }

    get framesPerSecond() {
        const track = this.stream && this.stream.getVideoTracks()[0];
        return track ? track.getSettings().frameRate || 0 : 0;
    }

    // The track's own frames copied out where the browser can,
    // else the playing video drawn on a canvas.
    watchFrames() {
        const track = this.stream.getVideoTracks()[0];
        const useVideo = () => {
            if (!this.running) return;
            this.grabPath = 'video';
            this.frames = new VideoElementFrames(this.video, this.target, this.onFrame);
            this.frames.start();
        };
        if (!trackFramesAvailable()) {
            useVideo();
            return;
        }
        this.grabPath = 'track';
        this.frames = new TrackFrames(track, this.target, this.onFrame, () => this.stopped('The camera stopped.'),
            useVideo, this.keepRgba);
        this.frames.start();
    }
}
