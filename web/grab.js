// Ways of getting a camera frame's pixels, at the camera's own size, into
// the game's buffers (`target`: rgba(width, height) and bytes(size) give
// views of the module's memory to copy into), one call of onFrame(frame)
// per new frame. `frame` is { layout, width, height, delivered, grabMs,
// fullRange, planes, rgba }: layout 'RGBA' (the pixels in target.rgba) or
// the camera's own 'I420' or 'NV12' (in target.bytes, planes [{ offset,
// stride }] as copied, fullRange the frame's colour range), `delivered`
// counting the camera's frames so far, grabMs the time from the frame's
// arrival to its pixels in hand, and rgba (only when asked for) the frame
// as the browser converts it to RGBA, for recordings.
// - TrackFrames reads the track's frames themselves (MediaStreamTrackProcessor)
//   and copies each out in the camera's own YUV layout (VideoFrame.copyTo):
//   no canvas, no drawing of the video, no conversion of pixels the game
//   does not read (the core converts the ones it samples). Frames in other
//   layouts are copied out converted to RGBX.
// - VideoElementFrames draws the playing video on a canvas and reads it back,
//   for browsers without the above.

// Whether this browser can read a track's frames and copy them out as RGBX.
export function trackFramesAvailable() {
    return typeof MediaStreamTrackProcessor === 'function' && typeof VideoFrame === 'function' &&
        typeof VideoFrame.prototype.copyTo === 'function';
}

const rgbxCopy = { format: 'RGBX' };
const queuedFrames = 3;
// The layouts the core reads as they come.
const yuvLayouts = new Set(['I420', 'NV12']);

export class TrackFrames {
    // onEnded() when the track ends; onUnsupported() when the first frame
    // cannot be copied as RGBX (a browser that ignores the format option),
    // before any onFrame. With keepRgba each frame also comes as RGBA.
    constructor(track, target, onFrame, onEnded, onUnsupported, keepRgba = false) {
        this.track = track;
        this.target = target;
        this.keepRgba = keepRgba;
        this.onFrame = onFrame;
        this.onEnded = onEnded;
        this.onUnsupported = onUnsupported;
        this.reader = null;
        this.running = false;
        this.rgba = null;  // the RGBA copy kept with keepRgba
        this.delivered = 0;
        this.firstTotal = null;      // track.stats.totalFrames at the first frame read
        this.firstTimestamp = null;  // where there is no track.stats
        this.checked = false;
    }

    start() {
        this.running = true;
        // A few frames queued, so that one arriving while the last is still
        // being copied out is not dropped.
        this.reader = new MediaStreamTrackProcessor({ track: this.track, maxBufferSize: queuedFrames })
            .readable.getReader();
        this.readFrames();
    }

    stop() {
        this.running = false;
        if (this.reader) this.reader.cancel().catch(() => { /* already closed */ });
        this.reader = null;
    }

    // The camera's frames since the first one read: the track's own count
    // where the browser keeps one (track.stats), else from the timestamps,
    // as the processor keeps only the newest frames while one is being
    // handled and the ones it dropped show as gaps. Either way a frame
    // dropped counts as delivered and not processed.
    countDelivered(timestamp) {
        const stats = this.track.stats;
        if (stats && typeof stats.totalFrames === 'number') {
            if (this.firstTotal === null) this.firstTotal = stats.totalFrames;
            this.delivered = Math.max(this.delivered + 1, stats.totalFrames - this.firstTotal + 1);
            return;
        }
        const rate = this.track.getSettings().frameRate || 0;
        if (this.firstTimestamp === null || rate <= 0) {
            this.firstTimestamp = timestamp;
            ++this.delivered;
            return;
        }
        // From the first frame's time, so that jitter does not add up.
        const periods = Math.round((timestamp - this.firstTimestamp) * rate / 1e6);
        this.delivered = Math.max(this.delivered + 1, periods + 1);
    }

    async readFrames() {
        const reader = this.reader;
        while (this.running && reader === this.reader) {
            let result;
            try {
                result = await reader.read();
            } catch {
                break;  // cancelled
            }
            if (result.done) {
                if (this.running && reader === this.reader) this.onEnded();
                return;
            }
            const frame = result.value;
            try {
                await this.handle(frame);
            } finally {
                frame.close();
            }
        }
    }

    async handle(frame) {
        const arrived = performance.now();
        const { width, height } = frame.visibleRect;
        const rgbaBytes = width * height * 4;
        if (!this.checked) {
            this.checked = true;
            let size = 0;
            try {
                size = frame.allocationSize(rgbxCopy);
            } catch {
                size = 0;
            }
            if (size !== rgbaBytes) {
                this.stop();
                this.onUnsupported();
                return;
            }
        }
        const layout = yuvLayouts.has(frame.format) ? frame.format : 'RGBA';
        let planes = null;
        if (layout === 'RGBA') {
            const pixels = this.target.rgba(width, height);
            const copied = await frame.copyTo(pixels, rgbxCopy);
            // A module whose memory grew meanwhile left the view empty.
            if (pixels.length !== rgbaBytes || copied.length !== 1 || copied[0].stride !== width * 4) return;
        } else {
            const size = frame.allocationSize();
            const bytes = this.target.bytes(size);
            planes = await frame.copyTo(bytes);
            if (bytes.length !== size) return;
        }
        if (!this.running) return;
        let rgba = null;
        if (this.keepRgba) {
            if (this.rgba === null || this.rgba.length !== rgbaBytes) this.rgba = new Uint8Array(rgbaBytes);
            await frame.copyTo(this.rgba, rgbxCopy);
            rgba = this.rgba;
        }
        this.countDelivered(frame.timestamp);
        const fullRange = frame.colorSpace ? frame.colorSpace.fullRange === true : false;
        this.onFrame({ layout, width, height, delivered: this.delivered, grabMs: performance.now() - arrived,
            fullRange, planes, rgba });
    }
}

function samePixels(a, b) {
    if (a.length !== b.length) return false;
    const x = new Uint32Array(a.buffer, a.byteOffset, a.length >> 2);
    const y = new Uint32Array(b.buffer, b.byteOffset, b.length >> 2);
    for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
}

export class VideoElementFrames {
    constructor(video, target, onFrame) {
        this.video = video;
        this.target = target;
        this.onFrame = onFrame;
        this.grab = document.createElement('canvas');
        this.grabContext = null;
        this.running = false;
        this.lastFrameMark = -1;
        this.previous = null;  // the last polled frame's pixels
        this.firstPresented = null;
        this.delivered = 0;
    }

    stop() {
        this.running = false;
    }

    // One call per new frame: requestVideoFrameCallback where the browser has
    // it, else a poll on every display pass that goes on only when the video's
    // frame count or time has moved.
    start() {
        this.running = true;
        const video = this.video;
        if ('requestVideoFrameCallback' in HTMLVideoElement.prototype) {
            const onVideoFrame = (now, metadata) => {
                if (!this.running) return;
                if (this.firstPresented === null) this.firstPresented = metadata.presentedFrames;
                this.delivered = metadata.presentedFrames - this.firstPresented + 1;
                // On a busy machine the video drawn in the callback was seen
                // to be the frame before the one presented: a frame whose
                // pixels equal the last one's is not stepped again.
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
                this.grabFrame();
            }
            requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }

    // The frame at the video's own size, as RGBA bytes; nothing when its
    // pixels equal the previous frame's.
    grabFrame() {
        const started = performance.now();
        const width = this.video.videoWidth, height = this.video.videoHeight;
        if (width === 0 || height === 0) return;
        if (this.grab.width !== width || this.grab.height !== height || this.grabContext === null) {
            this.grab.width = width;
            this.grab.height = height;
            this.grabContext = this.grab.getContext('2d', { willReadFrequently: true });
        }
        this.grabContext.drawImage(this.video, 0, 0, width, height);
        const rgba = this.grabContext.getImageData(0, 0, width, height).data;
        if (this.previous && samePixels(this.previous, rgba)) return;
        this.previous = rgba;
        this.target.rgba(width, height).set(rgba);
        this.onFrame({ layout: 'RGBA', width, height, delivered: this.delivered, grabMs: performance.now() - started,
            fullRange: true, planes: null, rgba });
    }
}
