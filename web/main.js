// The page: loads the game (WebAssembly), reads the URL options, feeds it the
// camera's frames or the demo duel's, draws its scene on every display pass,
// plays its sounds, does the actions of keys and the pointer, and keeps the
// test interface window.camduel up to date.

import { cameraSearch, iceConfigProblem, readOptions } from './options.js';
import { fitCanvas } from './draw.js';
import { SceneCanvas } from './scene-canvas.js';
import { listenToInput, returnKeysAfterPointerPresses } from './input.js';
import { startPageControls } from './page-controls.js';
import { panelWords } from './controls.js';
import { GameSounds, SoundState } from './sound.js';
import { keepSiteOffline } from './offline.js';
import { Camera } from './camera.js';
import { NetDuelPage, NetState } from './net.js';
import { startDuelPanel } from './net-panel.js';
import { ArenaGuide } from './arena-guide.js';

const demoFramesPerSecond = 30;
// Console lines kept in window.camduel.console without the lines option.
const consoleLinesKept = 200;
const consoleLinesShown = 6;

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

// 32-bit FNV-1a of the bytes, as 8 hex digits.
function digest(bytes) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 0x01000193);
    return (hash >>> 0).toString(16).padStart(8, '0');
}

// The test interface; see the README's "Play in a browser". Lists that grow
// with every frame or line are kept whole only when a test option asks.
const api = {
    ready: false,         // the game runs and takes keys and the pointer (or the page has failed)
    lines: [],            // with lines: one JSON line per processed frame, as camduel-replay --headless writes them
    console: [],          // the console lines (the last 200 without lines)
    done: false,          // frames=N reached, or the input ended
    error: null,          // the message shown, or null
    stepMs: 0,            // the last frame's step (resampling included), milliseconds
    stepMsMean: 0,        // the mean over all processed frames
    grabMs: 0,            // the last camera frame's grab: from its arrival to its pixels in hand (grab.js)
    drawMs: 0,            // the last redraw of the scene
    drawPath: 'none',     // where the scene is drawn: 'worker' (an OffscreenCanvas) or 'page'
    grabPath: 'none',     // how camera frames are read: 'track' (the frames copied out) or 'video' (a canvas)
    grabLayout: 'none',   // the layout they come in: 'I420' or 'NV12' (the core converts), or 'RGBA'
    framesProcessed: 0,
    soundOn: false,       // the sounds are loaded and play (after the first click or key)
    soundState: 'not allowed yet',  // why the sound is off ('not allowed yet', 'failed to load'), or 'on'
    soundsStarted: 0,     // sounds started since then
    framesDelivered: 0,   // frames the camera presented since the first one
    recorded: [],         // with record: each processed frame, RGB
    deliveredRecorded: [],  // with record and a camera: each as delivered, { rgba, width, height }
    frame: null,          // (i) => with record: processed frame i as a PNG data URL
    deliveredFrame: null, // (i) => with record and a camera: frame i as delivered, before resampling
    snapshot: null,       // () => Promise of the canvas at the logical size as a PNG data URL, drawn now
    texts: null,          // () => the text lines of the picture, drawn now
    state: null,          // () => per player: offsets, mask pixels and a digest of the mask
    match: null,          // () => { on, hitsToWin, redScore, blueScore, winner } of the match (URL option match=N)
    wasmMemoryBytes: null,  // () => the size of the module's memory
    net: null,            // the duel with another page: see net.js
};
window.camduel = api;

let keepAllLines = false;
function log(line) {
    api.console.push(line);
    if (!keepAllLines && api.console.length > consoleLinesKept) api.console.shift();
    console.log(line);
    logArea.textContent = api.console.slice(-consoleLinesShown).join('\n');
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
// The demo's way back: the same page on the camera.
element('camera-button').addEventListener('click', () => {
    window.location.search = cameraSearch(window.location.search);
});
keepSiteOffline();

async function main() {
    const wasm = await createCamduelModule();
    let game = new wasm.Game();
    const frameSize = { width: wasm.frameWidth, height: wasm.frameHeight };
    const picture = { width: wasm.windowWidth, height: wasm.windowHeight };
    canvas.width = picture.width;
    canvas.height = picture.height;
    const playerIndex = (player) => wasm.PlayerId[player].value;
    game.setPanelWords(panelWords(playerIndex));

    const options = readOptions(window.location.search);
    keepAllLines = options.lines;
    for (const text of options.offsets) {
        if (options.problem !== null) break;
        const problem = game.startWithOffsets(text);
        if (problem !== '') options.problem = `offsets: ${problem}`;
    }
    if (options.problem === null && options.match > 0) game.startMatch(options.match);
    const iceConfig = options.ice !== null ? options.ice : await siteIceConfig();
    if (options.problem !== null) {
        fail(options.problem, false);
        soundNote.hidden = true;
        return;
    }

    api.frame = (i) => pngDataUrl(api.recorded[i], frameSize.width, frameSize.height, 3);
    api.deliveredFrame = (i) => {
        const d = api.deliveredRecorded[i];
        return pngDataUrl(d.rgba, d.width, d.height, 4);
    };
    api.state = () => {
        const of = (player) => {
            const id = wasm.PlayerId[player];
            const mask = game.mask(id);
            return { offsets: game.offsets(id), maskPixels: mask.reduce((n, v) => n + (v !== 0), 0),
                maskDigest: digest(mask) };
        };
        return { red: of('red'), blue: of('blue') };
    };
    api.wasmMemoryBytes = () => wasm.HEAPU8.length;

    // A duel with another page steps a game of its own from both pages'
    // masks: a fresh one, with this page's offsets and match.
    const makeDuelGame = (hitsToWin) => {
        const fresh = new wasm.Game();
        fresh.setPanelWords(panelWords(playerIndex));
        const offsetsText = ['red', 'blue'].map((p) => Array.from(game.offsets(wasm.PlayerId[p])).join(',')).join(':');
        fresh.startWithOffsets(offsetsText);
        const matchTo = hitsToWin === null ? options.match : hitsToWin;
        if (matchTo > 0) fresh.startMatch(matchTo);
        element('rematch-button').hidden = !(matchTo > 0);
        // The chooser shows the duel's match (the host's, on a guest's page).
        const chooserOption = element('match-choice').querySelector(`option[value="${matchTo}"]`);
        if (chooserOption) element('match-choice').value = String(matchTo);
        game = fresh;
        api.lines = [];
        api.recorded = [];
        api.framesProcessed = 0;
        // frames=N counts the duel's ticks: a page that ended alone before
        // the duel began plays again.
        if (api.done && api.error === null) {
            api.done = false;
            if (camera && !camera.running) camera.start(null);
        }
        stepTotal = 0;
        changeScene();
        return fresh;
    };
    api.match = () => game.match();

    // The bar says why the sound is off until it plays.
    const showSound = (state, detail) => {
        api.soundState = state;
        api.soundOn = state === SoundState.on;
        soundNote.hidden = api.soundOn;
        if (state === SoundState.notAllowedYet) {
            soundNote.textContent = 'Sound off: not allowed yet (click, tap or press a key).';
        } else if (state === SoundState.failedToLoad) {
            soundNote.textContent = `Sound off: failed to load (${detail}); click, tap or press a key to retry.`;
            log(`ERROR: sounds not loaded: ${detail}`);
        }
    };
    const sounds = new GameSounds(wasm.soundFiles(), showSound);
    showSound(sounds.state, '');
    const drawer = new SceneCanvas(canvas, picture, wasm.pointStride, (message) => fail(message, false));
    api.drawPath = drawer.inWorker ? 'worker' : 'page';
    let camera = null;
    let deliveredWidth = 0, deliveredHeight = 0;
    let stepTotal = 0;
    // The scene is drawn again only after something that changes it: right
    // after a step, else (an action, the pointer in the picture, a new size)
    // in the one display pass asked for then; none while nothing changes.
    // Drawing within the step's own task spares the page a display pass per
    // camera frame.
    let sceneChanged = true;
    let passAsked = false;
    let onPass = null;
    const changeScene = () => {
        sceneChanged = true;
        if (passAsked || onPass === null) return;
        passAsked = true;
        requestAnimationFrame(onPass);
    };

    const finish = () => {
        api.done = true;
        // A duel's messages go on, so the other page reaches its own end.
        if (net.role !== null) net.stopStepping(); else if (camera) camera.stop();
        // The picture stays on the last frame; the bar says why it stopped.
        statusLine.textContent = `Ended after ${api.framesProcessed} frames (frames=${options.frames}).`;
    };

    // One processed frame: `fill` puts the game's frame into its buffer
    // (false: nothing to step), then the step, its line and sounds. The
    // caller draws once after the frames it processes together
    // (drawIfChanged).
    const processFrame = (fill) => {
        if (api.done) return;
        const start = performance.now();
        if (!fill()) return;
        // In a duel with another page the frame gives this page's mask; the
        // steps come from the duel's clock.
        if (net.role !== null) {
            net.cameraFrame();
            return;
        }
        const started = game.step();
        stepped(start, started, api.framesProcessed, () => game.framePixels());
    };
    // What follows a step: its line, sounds, the frame recorded.
    const stepped = (start, started, frameNumber, framePixels) => {
        api.stepMs = performance.now() - start;
        sceneChanged = true;
        stepTotal += api.stepMs;
        if (options.lines) api.lines.push(game.frameJson(frameNumber));
        ++api.framesProcessed;
        controls.frameStepped((player) => game.blobCount(wasm.PlayerId[player]));
        api.stepMsMean = stepTotal / api.framesProcessed;
        for (const name of started) {
            if (!controls.soundMuted() && sounds.play(name)) ++api.soundsStarted;
        }
        if (options.record) api.recorded.push(framePixels().slice());
        if (options.frames > 0 && api.framesProcessed >= options.frames) finish();
    };

    const net = new NetDuelPage({ wasm, iceConfig, makeGame: makeDuelGame,
        onStep: (tick) => {
            if (api.done) return;
            stepped(performance.now(), game.lastStepSounds(), tick, () => net.duel.arenaFrame());
            drawIfChanged();
        },
        onState: (state, message) => {
            duelPanel.stateChanged(state, message);
            arenaGuide.show(net.player);
        } });
    api.net = net.api();
    const duelPanel = startDuelPanel(net);

    const startDemo = () => {
        deliveredWidth = frameSize.width;
        deliveredHeight = frameSize.height;
        statusLine.textContent = 'Demo duel';
        chooser.parentElement.hidden = true;  // no camera to choose
        element('camera-button').hidden = false;
        let next = 0;
        const started = performance.now();
        const tick = () => {
            if (api.done) return;
            // Frames due by now at the demo's rate, at most two at once.
            const due = Math.floor((performance.now() - started) * demoFramesPerSecond / 1000) + 1;
            for (let n = 0; next < due && n < 2 && !api.done; ++n, ++next) {
                const k = next;
                processFrame(() => { game.drawDemoFrame(k); return true; });
            }
            drawIfChanged();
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
        // The camera's frames are copied straight into the module's buffers.
        const target = { rgba: (width, height) => game.deliveredPixels(width, height),
            bytes: (size) => game.deliveredBytes(size) };
        camera = new Camera(frameSize, target, (frame) => {
            const { layout, width, height, planes } = frame;
            api.framesDelivered = frame.delivered;
            api.grabMs = frame.grabMs;
            api.grabPath = camera.grabPath;
            api.grabLayout = layout;
            deliveredWidth = width;
            deliveredHeight = height;
            processFrame(() => {
                if (layout === 'RGBA') return game.resample();
                const v = planes[2] || { offset: 0, stride: 0 };
                return game.resampleYuv(wasm.YuvLayout[layout], width, height, frame.fullRange, planes[0].offset,
                    planes[0].stride, planes[1].offset, planes[1].stride, v.offset, v.stride);
            });
            drawIfChanged();
            if (options.record && api.deliveredRecorded.length < api.recorded.length) {
                api.deliveredRecorded.push({ rgba: new Uint8Array(frame.rgba), width, height });
            }
        }, (message) => {
            if (api.done && api.error === null && options.frames > 0 && api.framesProcessed >= options.frames) return;
            fail(message, true);
        }, options.record);
        await camera.start(null);
        if (camera.running) {
            statusLine.textContent = `Camera: ${camera.label}`;
            controls.cameraStarted(camera.stream);
            await fillChooser();
        }
    };
    chooser.addEventListener('change', async () => {
        if (!camera) return;
        camera.savedDeviceId = chooser.value;
        await camera.start(chooser.value);
        if (camera.running) statusLine.textContent = `Camera: ${camera.label}`;
        if (camera.running) controls.cameraStarted(camera.stream);
    });

    // Display passes: each drawing of the scene, their rate smoothed for the
    // calibration panel.
    let passesPerSecond = 0, lastPass = null;
    const drawNow = (snapshot = false) => {
        const device = camera ? camera.label : 'demo';
        const fps = camera ? camera.framesPerSecond : demoFramesPerSecond;
        game.setDisplayFacts(device, deliveredWidth, deliveredHeight, fps, passesPerSecond);
        // Two short lines: the camera line they sit beside keeps its left half.
        const pageLines = [`page: step ${api.stepMs.toFixed(2)} ms, mean ${api.stepMsMean.toFixed(2)} ms`,
            `page: grab ${api.grabMs.toFixed(2)} ms, draw ${api.drawMs.toFixed(2)} ms`];
        const scene = game.scene();
        const drawn = drawer.draw(scene, pageLines, snapshot);
        api.drawMs = drawer.drawMs;
        controls.sceneDrawn(scene, drawer.lastTexts);
        sceneChanged = false;
        return drawn;
    };
    const countedDraw = () => {
        const now = performance.now();
        if (lastPass !== null && now > lastPass) {
            const rate = 1000 / (now - lastPass);
            passesPerSecond = passesPerSecond === 0 ? rate : 0.9 * passesPerSecond + 0.1 * rate;
        }
        lastPass = now;
        drawNow();
    };
    // Right after a step, in its own task; or in the display pass asked for.
    const drawIfChanged = () => {
        if (sceneChanged) countedDraw();
    };
    onPass = () => {
        passAsked = false;
        drawIfChanged();
    };
    api.snapshot = () => drawNow(true);
    api.texts = () => {
        drawNow();
        return drawer.lastTexts;
    };

    // Refit whenever the stage changes size; a window resize event alone
    // was seen to leave the old size when the window shrank right after
    // the page started.
    const arenaGuide = new ArenaGuide(canvas);
    const fit = () => {
        fitCanvas(canvas, stage, picture);
        arenaGuide.update();
        changeScene();
    };
    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
    fit();

    // Every click, key or tap tries again until the sound plays.
    const enableSound = () => sounds.enable();
    // An action of controls.js done on the game; its console lines written.
    const perform = ({ name, player, index, step, x, y }) => {
        if (name === 'fullScreen') {
            if (document.fullscreenElement) document.exitFullscreen(); else stage.requestFullscreen();
            return;
        }
        let result;
        if (name === 'adjustOffset') result = game.adjustOffset(wasm.PlayerId[player], index, wasm.OffsetStep[step]);
        else if (name === 'pickColour') result = game.pickColour(wasm.PlayerId[player], x, y);
        else if (name === 'rematch' && net.role !== null) {
            // Both pages start the match again at the same tick.
            net.requestRematch();
            return;
        }
        else result = game[name]();
        changeScene();
        result.consoleLines.forEach(log);
        if (result.openCameraSettings) {
            statusLine.textContent = "Camera settings: the browser's own camera settings apply " +
                '(the camera icon by the address).';
        }
    };
    // The page's buttons, editor, touch, preview and mirror around the picture.
    const controls = startPageControls({ stage, canvas, picture, drawer, demo: options.demo, match: options.match,
        perform, sounds,
        enableSound, offsetsOf: (player) => game.offsets(wasm.PlayerId[player]),
        setPanelWords: (touch) => {
            game.setPanelWords(panelWords(playerIndex, touch));
            changeScene();
        },
        pointerMoved: (x, y) => {
            game.pointerMoved(x, y);
            changeScene();
        },
        redraw: () => { changeScene(); } });
    controls.watchMirror((on) => arenaGuide.setMirrored(on));
    listenToInput(stage, canvas, picture, {
        anyInput: enableSound,
        action: controls.perform,
        isMirrored: controls.isMirrored,
        pointerMoved: (x, y) => {
            game.pointerMoved(x, y);
            changeScene();
        },
        pointerExited: () => {
            game.pointerExited();
            changeScene();
        },
    });
    for (const gesture of ['pointerdown', 'click', 'keydown', 'touchend']) document.addEventListener(gesture, enableSound);
    returnKeysAfterPointerPresses(document.body);

    changeScene();
    api.ready = true;
    if (options.demo) startDemo(); else await startCamera();
    if (options.host) await net.hostRoom(options.player, options.delay);
    else if (options.join !== null) await net.joinRoom(options.join);
}

// The ICE configuration whoever hosts the site puts in ice-servers.json (a
// list of servers, or { iceServers, iceTransportPolicy }); none when the
// file is missing or not usable.
async function siteIceConfig() {
    try {
        const response = await fetch('./ice-servers.json', { cache: 'no-cache' });
        const config = response.ok ? await response.json() : [];
        if (iceConfigProblem(config) !== null) return { iceServers: [] };
        return Array.isArray(config) ? { iceServers: config } : config;
    } catch {
        return { iceServers: [] };
    }
}

main().catch((error) => fail(`The game could not start: ${error}`, false));
