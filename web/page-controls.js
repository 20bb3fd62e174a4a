// The page's own controls around the picture: the bar's buttons (every
// action the keys reach, for mouse and touch), the calibration view's
// offset editor, touch on the picture, the camera preview, each player's
// seen state, the help line, the panel as page text and the mirror. Every
// button does the same game action as its key, so the console lines are
// the same.

import { OffsetEditor } from './editor.js';
import { pictureMapping } from './input.js';
import { listenToTouch } from './touch.js';
import { CameraPreview } from './preview.js';
import { PlayersSeen } from './seen.js';
import { PanelText } from './panel-text.js';
import { MirrorSetting } from './mirror.js';
import { matchSearch } from './options.js';

const element = (id) => document.getElementById(id);

// The same page on the demo duel: ?demo put in front of the other options.
function demoSearch(search) {
    const rest = search.replace(/^\?/, '');
    return rest === '' ? '?demo' : `?demo&${rest}`;
}

// options: { stage, canvas, picture, drawer, demo (the demo plays),
//   match (hits to win the match the page plays, 0 for none),
//   setPanelWords(touch) (the panel's words for controls.js's panelWords),
//   perform(action) (a game action, its console lines written),
//   offsetsOf(player), sounds (GameSounds), enableSound(), pointerMoved(x, y),
//   redraw() (the scene is to be drawn again) }.
// Returns the hooks main.js calls.
export function startPageControls(options) {
    const { stage, canvas, picture, drawer } = options;
    let calibrationShown = false;
    let chosen = 'red';
    let editor = null;

    const perform = (action) => {
        options.perform(action);
        if (editor !== null) editor.refresh();
    };
    editor = new OffsetEditor(element('offset-editor'), perform, options.offsetsOf);

    const mirror = new MirrorSetting();
    const preview = new CameraPreview(element('preview'));
    mirror.watch((on) => {
        drawer.mirrored = on;
        preview.setMirrored(on);
        element('mirror-button').setAttribute('aria-pressed', String(on));
        options.redraw();
    });
    element('mirror-button').addEventListener('click', () => mirror.set(!mirror.on));

    // The panel names taps and the page's buttons on a touch screen: one
    // whose main pointer is a finger, or any once it was touched.
    let touchScreen = window.matchMedia('(pointer: coarse)').matches;
    const nameTouchControls = () => {
        if (touchScreen) options.setPanelWords({ on: true, chosen });
    };
    stage.addEventListener('touchstart', () => {
        if (touchScreen) return;
        touchScreen = true;
        nameTouchControls();
    }, { passive: true });
    nameTouchControls();

    const choose = (player) => {
        chosen = player;
        nameTouchControls();
        for (const p of ['red', 'blue']) element(`pick-${p}`).setAttribute('aria-pressed', String(p === player));
        element('status').textContent = `A tap in the calibration view picks ${player}.`;
    };
    element('pick-red').addEventListener('click', () => choose('red'));
    element('pick-blue').addEventListener('click', () => choose('blue'));
    element('calibrate-button').addEventListener('click', () => perform({ name: 'toggleCalibration' }));
    element('undo-button').addEventListener('click', () => perform({ name: 'undo' }));
    element('reset-button').addEventListener('click', () => perform({ name: 'resetOffsets' }));
    element('fullscreen-button').addEventListener('click', () => perform({ name: 'fullScreen' }));
    element('print-button').addEventListener('click', () => perform({ name: 'printOffsets' }));

    // A match: chosen from the bar, it starts the page again with the
    // match=N option (the scores start from the first frame); Rematch
    // starts it over while it runs.
    const matchChoice = element('match-choice');
    if (options.match > 0 && !Array.from(matchChoice.options).some((o) => Number(o.value) === options.match)) {
        matchChoice.append(new Option(`to ${options.match}`, String(options.match)));
    }
    matchChoice.value = String(options.match);
    matchChoice.addEventListener('change', () => {
        window.location.search = matchSearch(window.location.search, Number(matchChoice.value));
    });
    element('rematch-button').hidden = options.match === 0;
    element('rematch-button').addEventListener('click', () => perform({ name: 'rematch' }));
    element('settings-button').addEventListener('click', () => perform({ name: 'askCameraSettings' }));

    // Camera or demo, both ways; the demo's way back (camera-button) is
    // wired in main.js.
    element('demo-mode-button').hidden = options.demo;
    element('camera-button').hidden = !options.demo;
    element('demo-mode-button').addEventListener('click', () => {
        window.location.search = demoSearch(window.location.search);
    });

    // Sound: while the browser has not let it start, a press is one more
    // gesture to start it; once on, presses mute and unmute the game's
    // sounds (the page's own switch: the audio stays allowed).
    const soundButton = element('sound-button');
    let muted = false;
    const showSound = () => soundButton.setAttribute('aria-pressed', String(options.sounds.enabled && !muted));
    soundButton.addEventListener('click', () => {
        if (!options.sounds.enabled) {
            muted = false;
            options.enableSound();
        } else {
            muted = !muted;
            element('status').textContent = muted ? 'Sound off (the Sound button turns it on).' : 'Sound on.';
        }
        showSound();
    });

    const mapPoint = pictureMapping(canvas, picture, () => mirror.on);
    listenToTouch(stage, mapPoint, {
        anyInput: options.enableSound,
        action: perform,
        pointerMoved: options.pointerMoved,
        pickingNow: () => calibrationShown,
        chosenPlayer: () => chosen,
    });

    const seen = new PlayersSeen({ red: element('seen-red'), blue: element('seen-blue') });
    const panelText = new PanelText(element('panel-text'), canvas, picture);
    const editorBox = element('offset-editor');
    let lastSoundCheck = 0;

    return {
        perform,
        isMirrored: () => mirror.on,
        // listener(on) now and whenever the mirror is turned on or off.
        watchMirror: (listener) => mirror.watch(listener),
        soundMuted: () => muted,
        // After a step: each player's blob count, for the seen state.
        frameStepped: (blobCount) => seen.frameStepped(blobCount),
        // After a drawn scene: the calibration view's controls follow it.
        sceneDrawn: (scene, texts) => {
            const shown = scene.frontEndText.shown;
            if (shown !== calibrationShown) {
                calibrationShown = shown;
                document.body.classList.toggle('calibrating', shown);
                editorBox.hidden = !shown;
                element('calibrate-button').setAttribute('aria-pressed', String(shown));
                if (shown) editor.refresh();
            }
            panelText.update(scene, texts);
            const now = performance.now();
            if (now - lastSoundCheck > 500) {
                lastSoundCheck = now;
                showSound();
            }
        },
        cameraStarted: (stream) => preview.show(stream),
    };
}
