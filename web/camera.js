// The camera: getUserMedia asking for the game's frame size, the chooser of video inputs
// (the choice kept in localStorage), and one call per new video frame with
// the frame's RGBA pixels as the browser delivers them.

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

function samePixels(a, b) {
    if (a.length !== b.length) return false;
    const x = new Uint32Array(a.buffer, a.byteOffset, a.length >> 2);
    const y = new Uint32Array(b.buffer, b.byteOffset, b.length >> 2);
    for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
}

export class Camera {
    // onFrame(rgba, width, height, delivered) for each new frame, delivered
    // counting the frames the browser presented so far; onStopped(message)
    // once when the camera cannot be opened or stops. `frameSize` is
    // { width, height }, the size the game processes.
    constructor(frameSize, onFrame, onStopped) {
        this.frameSize = frameSize;
        this.onFrame = onFrame;
        this.onStopped = onStopped;
        this.video = document.createElement('video');
        this.video.muted = true;
        this.video.playsInline = true;
        this.grab = document.createElement('canvas');
        this.grabContext = null;
        this.stream = null;
        this.running = false;
        this.lastFrameMark = -1;
        this.previous = null;  // the last polled frame's pixels
        this.firstPresented = null;
        this.delivered = 0;
        this.label = 'none';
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

    // One call per new frame: requestVideoFrameCallback where the browser has
    // it, else a poll on every display pass that goes on only when the video's
    // frame count or time has moved.
    watchFrames() {
        const video = this.video;
        if ('requestVideoFrameCallback' in HTMLVideoElement.prototype) {
            const onVideoFrame = (now, metadata) => {
                if (!this.running) return;
                if (this.firstPresented === null) this.firstPresented = metadata.presentedFrames;
                this.delivered = metadata.presentedFrames - this.firstPresented + 1;
                this.grabFrame();
                video.requestVideoFrameCallback(onVideoFrame);
            };
            video.requestVideoFrameCallback(onVideoFrame);
            return;
        }
        const poll = () => {
            if (!this.running) return;
            const quality = video.getVideoPlaybackQuality ? video.getVideoPlaybackQuality() : null;
            const mark = quality && quality.totalVideoFrames > 0 ? quality.totalVideoFrames : video.currentTime;
            if (mark !== this.lastFrameMark && video.readyState >= 2) {
                this.lastFrameMark = mark;
                this.delivered = quality ? quality.totalVideoFrames : this.delivered + 1;
                // The count can move a moment before the picture does: a
                // frame whose pixels equal the last one's is not stepped.
                this.grabFrame(true);
            }
            requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }

    // The frame at the video's own size, as RGBA bytes; with onlyChanged,
    // nothing when its pixels equal the previous frame's.
    grabFrame(onlyChanged = false) {
        const width = this.video.videoWidth, height = this.video.videoHeight;
        if (width === 0 || height === 0) return;
        if (this.grab.width !== width || this.grab.height !== height || this.grabContext === null) {
            this.grab.width = width;
            this.grab.height = height;
            this.grabContext = this.grab.getContext('2d', { willReadFrequently: true });
        }
        this.grabContext.drawImage(this.video, 0, 0, width, height);
        const rgba = this.grabContext.getImageData(0, 0, width, height).data;
        if (onlyChanged) {
            if (this.previous && samePixels(this.previous, rgba)) return;
            this.previous = rgba;
        }
        this.onFrame(rgba, width, height, this.delivered);
    }
}
