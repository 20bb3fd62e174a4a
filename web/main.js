// The page: loads the game (WebAssembly), reads the URL options, feeds it the
// camera's frames or the demo duel's, draws its scene on every display pass,
// plays its sounds, passes keys and the pointer on, and keeps the test
// interface window.camduel up to date.

import { readOptions } from './options.js';
import { SceneDrawer, fitCanvas, logicalWidth, logicalHeight } from './draw.js';
import { listenToInput, fullScreenKey } from './input.js';
import { GameSounds } from './sound.js';
import { Camera } from './camera.js';

const demoFramesPerSecond = 30;
const frameWidth = 320, frameHeight = 240, frameBytes = frameWidth * frameHeight * 3;
const logLinesKept = 200;

const element = (id) => document.getElementById(id);
const canvas = element('picture'), stage = element('stage'), logArea = element('log');
const statusLine = element('status'), soundNote = element('sound-note'), chooser = element('camera-choice');

// RGB (or RGBA) bytes as a PNG data URL, alpha opaque.
function pngDataUrl(bytes, width, height, channels) {
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    const image = new ImageData(width, height);
    for (let i = 0; i < width * height; ++i) {
        image.data[4 * i] = bytes[channels * i];
        image.data[4 * i + 1] = bytes[channels * i + 1];
        image.data[4 * i + 2] = bytes[channels * i + 2];
        image.data[4 * i + 3] = 255;
    }
    picture.getContext('2d').putImageData(image, 0, 0);
    return picture.toDataURL('image/png');
}

// The test interface; see the README's "Play in a browser".
const api = {
    ready: false,         // the game runs and takes keys and the pointer (or the page has failed)
    lines: [],            // one JSON line per processed frame, as camduel-replay --headless writes them
    console: [],          // the console lines so far
    done: false,          // frames=N reached, or the input ended
    error: null,          // the message shown, or null
    stepMs: 0,            // the last frame's step (resampling included), milliseconds
    stepMsMean: 0,        // the mean over all processed frames
    framesProcessed: 0,
    soundOn: false,       // the sounds are loaded and play (after the first click or key)
    soundsStarted: 0,     // sounds started since then
    framesDelivered: 0,   // frames the camera presented since the first one
    delivered: [],        // with record: each processed frame's delivered size
    recorded: [],
    deliveredRecorded: [],
    frame(i) { return pngDataUrl(this.recorded[i], frameWidth, frameHeight, 3); },
    // With record and a camera: the frame as delivered, before resampling.
    deliveredFrame(i) {
        const d = this.deliveredRecorded[i];
        return pngDataUrl(d.rgba, d.width, d.height, 4);
    },
    snapshot: null,       // () => the canvas at 1024x768 as a PNG data URL, drawn now
    texts: null,          // () => the text lines of the picture, drawn now
};
window.camduel = api;

function log(line) {
    api.console.push(line);
    console.log(line);
    const shown = api.console.slice(-logLinesKept);
    logArea.textContent = shown.slice(-6).join('\n');
}

function showMessage(text, offerDemo) {
    element('message-text').textContent = text;
    element('demo-button').hidden = !offerDemo;
    element('message').hidden = false;
}

function fail(message, offerDemo) {
    api.error = message;
    api.done = true;
    api.ready = true;
    showMessage(message, offerDemo);
}

window.addEventListener('error', (event) => {
    if (api.error === null) fail(`The page failed: ${event.message}`, false);
});
window.addEventListener('unhandledrejection', (event) => {
    if (api.error === null) fail(`The page failed: ${event.reason}`, false);
});

element('demo-button').addEventListener('click', () => {
    window.location.search = '?demo';
});

async function main() {
    const wasm = await createCamduelModule();
    const game = wasm._camduel_create();
    const text = (pointer) => wasm.UTF8ToString(pointer);
    const withString = (value, use) => {
        const size = wasm.lengthBytesUTF8(value) + 1;
        const at = wasm._malloc(size);
        wasm.stringToUTF8(value, at, size);
        try { return use(at); } finally { wasm._free(at); }
    };
    // The game's lines, each ending in a line end.
    const writeLines = (lines) => text(lines).split('\n').slice(0, -1).forEach(log);

    const options = readOptions(window.location.search);
    if (options.problem === null && options.offsets !== null) {
        const problem = withString(options.offsets, (at) => text(wasm._camduel_set_offsets(game, at)));
        if (problem !== '') options.problem = `offsets: ${problem}`;
    }
    if (options.problem !== null) {
        fail(options.problem, false);
        soundNote.hidden = true;
        return;
    }

    const sounds = new GameSounds(() => {
        soundNote.hidden = true;
        api.soundOn = true;
    });
    const drawer = new SceneDrawer(canvas, wasm, game);
    let camera = null;
    let deliveredWidth = 0, deliveredHeight = 0;
    let stepTotal = 0;

    const finish = () => {
        api.done = true;
        if (camera) camera.stop();
    };

    // One processed frame: `fill` puts the 320x240 frame into the game's
    // buffer (false: nothing to step), then the step, its line and sounds.
    const processFrame = (fill) => {
        if (api.done) return;
        const start = performance.now();
        if (!fill()) return;
        const soundCount = wasm._camduel_step(game);
        api.stepMs = performance.now() - start;
        stepTotal += api.stepMs;
        api.lines.push(text(wasm._camduel_frame_json(game, api.lines.length)));
        api.framesProcessed = api.lines.length;
        api.stepMsMean = stepTotal / api.framesProcessed;
        for (let i = 0; i < soundCount; ++i) {
            if (sounds.play(wasm._camduel_step_sound(game, i))) ++api.soundsStarted;
        }
        if (options.record) {
            const at = wasm._camduel_frame_buffer(game);
            api.recorded.push(wasm.HEAPU8.slice(at, at + frameBytes));
        }
        if (options.frames > 0 && api.framesProcessed >= options.frames) finish();
    };

    const startDemo = () => {
        deliveredWidth = frameWidth;
        deliveredHeight = frameHeight;
        statusLine.textContent = 'Demo duel';
        chooser.parentElement.hidden = true;  // no camera to choose
        let next = 0;
        const started = performance.now();
        const tick = () => {
            if (api.done) return;
            // Frames due by now at the demo's rate, at most two at once.
            const due = Math.floor((performance.now() - started) * demoFramesPerSecond / 1000) + 1;
            for (let n = 0; next < due && n < 2 && !api.done; ++n, ++next) {
                const k = next;
                processFrame(() => { wasm._camduel_draw_demo(game, k); return true; });
            }
            setTimeout(tick, 4);
        };
        tick();
    };

    const fillChooser = async () => {
        const inputs = await Camera.videoInputs();
        chooser.replaceChildren(...inputs.map((d, i) => {
            const option = document.createElement('option');
            option.value = d.deviceId;
            option.textContent = d.label || `camera ${i + 1}`;
            return option;
        }));
        if (camera.deviceId) chooser.value = camera.deviceId;
        chooser.disabled = inputs.length < 2;
    };

    const startCamera = async () => {
        camera = new Camera((rgba, width, height, delivered) => {
            api.framesDelivered = delivered;
            deliveredWidth = width;
            deliveredHeight = height;
            processFrame(() => {
                const at = wasm._camduel_delivered_buffer(game, width, height);
                wasm.HEAPU8.set(rgba, at);
                return wasm._camduel_resample(game) === 1;
            });
            if (options.record && api.deliveredRecorded.length < api.recorded.length) {
                api.deliveredRecorded.push({ rgba: new Uint8Array(rgba), width, height });
            }
        }, (message) => {
            if (api.done && api.error === null && options.frames > 0 && api.framesProcessed >= options.frames) return;
            fail(message, true);
        });
        await camera.start(null);
        if (camera.running) {
            statusLine.textContent = `Camera: ${camera.label}`;
            await fillChooser();
        }
    };
    chooser.addEventListener('change', async () => {
        if (!camera) return;
        camera.savedDeviceId = chooser.value;
        await camera.start(chooser.value);
        if (camera.running) statusLine.textContent = `Camera: ${camera.label}`;
    });

    // Display passes: the scene drawn once per animation frame, the rate
    // smoothed for the calibration panel.
    let passesPerSecond = 0, lastPass = null;
    const drawNow = () => {
        const device = camera ? camera.label : 'demo';
        const fps = camera ? camera.framesPerSecond : demoFramesPerSecond;
        withString(device, (at) => wasm._camduel_set_display_facts(game, at, deliveredWidth, deliveredHeight, fps,
            passesPerSecond));
        const pageLines = [`page: step ${api.stepMs.toFixed(2)} ms, mean ${api.stepMsMean.toFixed(2)} ms`];
        drawer.draw(pageLines);
    };
    const onPass = (now) => {
        if (lastPass !== null && now > lastPass) {
            const rate = 1000 / (now - lastPass);
            passesPerSecond = passesPerSecond === 0 ? rate : 0.9 * passesPerSecond + 0.1 * rate;
        }
        lastPass = now;
        drawNow();
        requestAnimationFrame(onPass);
    };
    api.snapshot = () => {
        drawNow();
        return canvas.toDataURL('image/png');
    };
    api.texts = () => {
        drawNow();
        return drawer.lastTexts;
    };

    // Refit whenever the stage changes size; a window resize event alone
    // was seen to leave the old size when the window shrank right after
    // the page started.
    const fit = () => fitCanvas(canvas, stage);
    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
    fit();

    const enableSound = () => {
        sounds.enable().catch((error) => log(`ERROR: sounds not loaded: ${error}`));
    };
    listenToInput(stage, canvas, {
        anyInput: enableSound,
        key: (key) => {
            if (key === fullScreenKey) {
                if (document.fullscreenElement) document.exitFullscreen(); else stage.requestFullscreen();
                return;
            }
            writeLines(wasm._camduel_key(game, key));
            if (wasm._camduel_camera_settings_asked(game)) {
                statusLine.textContent = "Camera settings: the browser's own camera settings apply " +
                    '(the camera icon by the address).';
            }
        },
        pointerMoved: (x, y) => wasm._camduel_pointer_moved(game, x, y),
        pointerExited: () => wasm._camduel_pointer_exited(game),
        pointerPressed: (x, y, button) => writeLines(wasm._camduel_pointer_pressed(game, x, y, button)),
    });
    document.addEventListener('pointerdown', enableSound);

    requestAnimationFrame(onPass);
    api.ready = true;
    if (options.demo) startDemo(); else await startCamera();
}

main().catch((error) => fail(`The game could not start: ${error}`, false));
