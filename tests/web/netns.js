// Network namespaces for the browser tests: small private networks inside the
// loopback-only namespace scripts/loopback-only.sh makes, with browsers, a
// TURN server and network faults placed in them.
//
//   const lab = createNetLab();            // closes everything in node:test's after()
//   const own = lab.ownNamespace();        // the test process's namespace (serves pages)
//   const a = await lab.makeNamespace('a');
//   const link = await lab.connect(own, a, { a: '10.77.1.1/24', b: '10.77.1.2/24' });
//   await addRoute(a, 'default', '10.77.1.1'); await enableForwarding(own);
//   const router = await lab.natRouter('ra', { host: a, upstream: pub, privateAddresses, publicAddresses });
//   const { pub, homes } = await lab.twoHomesBehindNat('x-');  // two homes behind NAT routers
//   const loss = await dropRandom(a, 0.05, { device: link.b.device }); ... await loss.remove();
//   const gap = await cut(a, link.b.device); ... await gap.restore();
//   const seen = await countDelivered(pub, { source: '10.78.1.2', port: 3478 }); await seen.packets();
//   const turn = await startTurn(pub, { listenIp: '10.78.0.2', user, password });
//   const browser = await launchChromiumIn(a, { secureOrigins: ['http://10.77.1.1:8000'] });
//   const firefox = await launchFirefoxIn(own);   // firefox only in the test's own namespace
//
// A Namespace is held by a `sleep` started with `unshare --net`; commands run
// in it through `nsenter --net`, so only the network namespace differs (same
// files, same process ids). Whatever a helper starts or changes in a
// namespace is undone by that namespace's close(), latest first; the lab
// closes its namespaces in reverse order of creation, then undoes what it
// changed in the test's own namespace. Relies on iproute2, util-linux
// (unshare, nsenter), iptables, coturn, chromium and firefox-esr, and on
// running as root or as mapped root in a user namespace (loopback-only.sh
// without root).
// Limits: IPv4 only; faults are iptables DROP rules (this kernel has no
// netem), so there is loss and cuts but no delay or reordering.

import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after } from 'node:test';
import puppeteer from 'puppeteer-core';
import { requireLoopbackOnly, scratchDir } from './harness.js';

const commandTimeoutMs = 15000;
const startTimeoutMs = 15000;

// Names end up in device names and log lines, so they stay short and plain.
const namespaceNamePattern = /^[a-z][a-z0-9-]{0,23}$/;
const deviceNamePattern = /^[A-Za-z0-9_.-]{1,15}$/;
const cidrPattern = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})\/(\d{1,2})$/;
const addressPattern = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

function checkAddress(text, what) {
    const match = addressPattern.exec(String(text));
    if (match === null || match.slice(1, 5).some((part) => Number(part) > 255)) {
        throw new Error(`${what}: not an IPv4 address: ${text}`);
    }
    return String(text);
}

function checkCidr(text, what) {
    const match = cidrPattern.exec(String(text));
    if (match === null || match.slice(1, 5).some((part) => Number(part) > 255) || Number(match[5]) > 32) {
        throw new Error(`${what}: not an IPv4 address with prefix length: ${text}`);
    }
    return String(text);
}

function checkDevice(name) {
    if (!deviceNamePattern.test(String(name))) throw new Error(`not a device name: ${name}`);
    return String(name);
}

// Runs a program to its end; resolves to its standard output, rejects with
// its standard error.
function runProgram(file, args) {
    return new Promise((resolve, reject) => {
        execFile(file, args, { timeout: commandTimeoutMs, encoding: 'utf8' }, (error, stdout, stderr) => {
            if (error) reject(new Error(`${file} ${args.join(' ')}: ${error.message.trim()} ${stderr.trim()}`));
            else resolve(stdout);
        });
    });
}

// Ends a child process: SIGTERM, then SIGKILL if it is still there after
// `graceMs`; resolves once it has exited.
function endProcess(child, graceMs = 2000) {
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
        const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
        child.once('exit', () => {
            clearTimeout(timer);
            resolve();
        });
        child.kill('SIGTERM');
    });
}

// One network namespace: the test process's own (holder null) or one held
// by a sleeping process.
export class Namespace {
    constructor(name, holder) {
        this.name = name;
        this.holder = holder;
        this.undoSteps = [];
        this.closed = false;
    }

    get pid() {
        return this.holder === null ? process.pid : this.holder.pid;
    }

    get isOwn() {
        return this.holder === null;
    }

    // The program and arguments that run `file args` inside this namespace.
    command(file, args = []) {
        if (this.isOwn) return [file, args];
        return ['nsenter', [`--net=/proc/${this.pid}/ns/net`, file, ...args]];
    }

    exec(file, args = []) {
        if (this.closed) return Promise.reject(new Error(`namespace ${this.name} is closed`));
        const [program, programArgs] = this.command(file, args);
        return runProgram(program, programArgs);
    }

    run(shellLine) {
        return this.exec('sh', ['-c', shellLine]);
    }

    // Starts a long-running program in the namespace; close() ends it.
    spawn(file, args = [], options = {}) {
        if (this.closed) throw new Error(`namespace ${this.name} is closed`);
        const [program, programArgs] = this.command(file, args);
        const child = spawn(program, programArgs, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
        this.onClose(() => endProcess(child));
        return child;
    }

    // Registers a step that close() runs (latest first); returns a function
    // that runs the step now, once, and drops it from close().
    onClose(step) {
        let done = false;
        const once = async () => {
            if (done) return;
            done = true;
            await step();
        };
        this.undoSteps.push(once);
        return async () => {
            this.undoSteps = this.undoSteps.filter((s) => s !== once);
            await once();
        };
    }

    // Undoes what was started or changed here, then lets the namespace go.
    // Errors of single steps are collected so every step still runs.
    async close() {
        if (this.closed) return;
        const failures = [];
        while (this.undoSteps.length > 0) {
            const step = this.undoSteps.pop();
            try {
                await step();
            } catch (error) {
                failures.push(error.message);
            }
        }
        this.closed = true;
        if (this.holder !== null) await endProcess(this.holder, 500);
        if (failures.length > 0) throw new Error(`closing namespace ${this.name}: ${failures.join('; ')}`);
    }
}

// Starts a namespace held by `unshare --net sh` (which then execs sleep, so
// the held process keeps the pid) once its loopback device is up.
function holdNamespace(name) {
    const holder = spawn('unshare', ['--net', 'sh', '-c', 'ip link set lo up && echo ready && exec sleep infinity'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    return new Promise((resolve, reject) => {
        let stderr = '';
        const timer = setTimeout(() => {
            holder.kill('SIGKILL');
            reject(new Error(`namespace ${name}: not ready after ${startTimeoutMs} ms`));
        }, startTimeoutMs);
        holder.stderr.on('data', (chunk) => { stderr += chunk; });
        holder.stdout.once('data', () => {
            clearTimeout(timer);
            resolve(new Namespace(name, holder));
        });
        holder.once('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`namespace ${name}: unshare exited with ${code}: ${stderr.trim()}`));
        });
    });
}

// A set of namespaces and links for one test file. Made before any device
// besides lo exists in the test's namespace (which it checks); `hook` is
// where its close() is registered (node:test's after unless told).
export function createNetLab({ hook = after } = {}) {
    requireLoopbackOnly();
    const own = new Namespace('own', null);
    const made = [];
    let links = 0;
    let closed = false;

    const lab = {
        ownNamespace: () => own,

        async makeNamespace(name) {
            if (closed) throw new Error('the network lab is closed');
            if (!namespaceNamePattern.test(String(name))) throw new Error(`not a namespace name: ${name}`);
            const namespace = await holdNamespace(name);
            made.push(namespace);
            return namespace;
        },

        // A veth pair from namespace a to namespace b, each end with its
        // address (CIDR) and up; resolves to { a, b } each { namespace,
        // device, address }. Ends are deleted when namespace a closes (the
        // pair goes with either end).
        async connect(a, b, addresses) {
            if (a === b) throw new Error('connect: both ends in one namespace');
            const cidrA = checkCidr(addresses.a, 'connect a'), cidrB = checkCidr(addresses.b, 'connect b');
            links += 1;
            const deviceA = `cd${links}a`, deviceB = `cd${links}b`;
            await a.exec('ip', ['link', 'add', deviceA, 'type', 'veth', 'peer', 'name', deviceB, 'netns', String(b.pid)]);
            a.onClose(() => a.exec('ip', ['link', 'del', deviceA]).catch(() => {}));
            if (b.isOwn) b.onClose(() => b.exec('ip', ['link', 'del', deviceB]).catch(() => {}));
            for (const [namespace, device, cidr] of [[a, deviceA, cidrA], [b, deviceB, cidrB]]) {
                await namespace.exec('ip', ['addr', 'add', cidr, 'dev', device]);
                await namespace.exec('ip', ['link', 'set', device, 'up']);
            }
            const end = (namespace, device, cidr) => ({ namespace, device, address: cidr.split('/')[0] });
            return { a: end(a, deviceA, cidrA), b: end(b, deviceB, cidrB) };
        },

        // A router namespace between `host` (whose default route goes through
        // it) and `upstream`, rewriting the private side's packets to its
        // public address (MASQUERADE), as a home router does. The addresses:
        // privateAddresses { router, host } and publicAddresses { router,
        // upstream }, each a CIDR. Resolves to the router's Namespace with
        // publicAddress and privateAddress set.
        async natRouter(name, { host, upstream, privateAddresses, publicAddresses }) {
            const router = await lab.makeNamespace(name);
            const inside = await lab.connect(router, host, { a: privateAddresses.router, b: privateAddresses.host });
            const outside = await lab.connect(router, upstream, { a: publicAddresses.router, b: publicAddresses.upstream });
            await addRoute(host, 'default', inside.a.address);
            await addRoute(router, 'default', outside.b.address);
            await enableForwarding(router);
            await router.exec('iptables',
                ['-w', '-t', 'nat', '-A', 'POSTROUTING', '-o', outside.a.device, '-j', 'MASQUERADE']);
            router.privateAddress = inside.a.address;
            router.publicAddress = outside.a.address;
            router.publicDevice = outside.a.device;
            return router;
        },

        // Two homes on the internet: a "public" namespace joined to the
        // test's own (10.78.0.1 there, 10.78.0.2 public), forwarding, with a
        // dead-end default route (coturn drops allocations without one), and
        // behind it two home namespaces, each behind its own MASQUERADE
        // router (public sides 10.78.1.2 and 10.78.2.2), both homes on the
        // same private subnet (host 192.168.1.2), as homes are. Names start
        // with `prefix`. Resolves to { pub, homes: [{ host, router }, ...] }.
        async twoHomesBehindNat(prefix) {
            const pub = await lab.makeNamespace(`${prefix}public`);
            await lab.connect(own, pub, { a: '10.78.0.1/24', b: '10.78.0.2/24' });
            await addRoute(own, '10.78.0.0/16', '10.78.0.2');
            await enableForwarding(pub);
            await addDeadEndDefault(pub);
            const homes = [];
            for (const [side, subnet] of [['a', 1], ['b', 2]]) {
                const host = await lab.makeNamespace(`${prefix}home-${side}`);
                const router = await lab.natRouter(`${prefix}router-${side}`, { host, upstream: pub,
                    privateAddresses: { router: '192.168.1.1/24', host: '192.168.1.2/24' },
                    publicAddresses: { router: `10.78.${subnet}.2/24`, upstream: `10.78.${subnet}.1/24` } });
                homes.push({ host, router });
            }
            return { pub, homes };
        },

        async close() {
            if (closed) return;
            closed = true;
            const failures = [];
            for (const namespace of [...made].reverse().concat([own])) {
                try {
                    await namespace.close();
                } catch (error) {
                    failures.push(error.message);
                }
            }
            if (failures.length > 0) throw new Error(failures.join('; '));
        },
    };
    hook(() => lab.close());
    return lab;
}

// A route in `namespace` to `destination` ('default' or a CIDR) through the
// gateway address `via`.
export async function addRoute(namespace, destination, via) {
    const target = destination === 'default' ? 'default' : checkCidr(destination, 'route');
    await namespace.exec('ip', ['route', 'add', target, 'via', checkAddress(via, 'gateway')]);
    if (namespace.isOwn) namespace.onClose(() => namespace.exec('ip', ['route', 'del', target]).catch(() => {}));
}

// A default route that drops what it gets: a namespace whose programs want
// some default route (coturn does) but must reach nothing further.
export async function addDeadEndDefault(namespace) {
    await namespace.exec('ip', ['route', 'add', 'blackhole', 'default']);
    if (namespace.isOwn) {
        namespace.onClose(() => namespace.exec('ip', ['route', 'del', 'blackhole', 'default']).catch(() => {}));
    }
}

// IPv4 forwarding on in the namespace (off again on close for the test's own).
export async function enableForwarding(namespace) {
    await namespace.exec('sysctl', ['-q', '-w', 'net.ipv4.ip_forward=1']);
    if (namespace.isOwn) namespace.onClose(() => namespace.exec('sysctl', ['-q', '-w', 'net.ipv4.ip_forward=0']));
}

// Inserts iptables rules ([chain, ...match and target]) tagged with one
// comment, taken out again by remove() or the namespace's close(); packets()
// sums what the rules have matched so far.
async function insertRules(namespace, rules) {
    const comment = `camduel-${process.hrtime.bigint()}`;
    const tagged = rules.map(([chain, ...spec]) => [chain, '-m', 'comment', '--comment', comment, ...spec]);
    const remove = namespace.onClose(async () => {
        for (const [chain, ...spec] of tagged) await namespace.exec('iptables', ['-w', '-D', chain, ...spec]);
    });
    for (const [chain, ...spec] of tagged) await namespace.exec('iptables', ['-w', '-I', chain, ...spec]);
    const packets = async () => {
        const listing = await namespace.exec('iptables', ['-w', '-L', '-v', '-n', '-x']);
        return listing.split('\n').filter((line) => line.includes(`/* ${comment} */`))
            .reduce((sum, line) => sum + Number(line.trim().split(/\s+/)[0]), 0);
    };
    return { remove, packets };
}

// DROP rules matching `match` on each packet that crosses `device` once:
// delivered to or sent from the namespace, or forwarded in or out through it.
async function dropRules(namespace, device, match) {
    checkDevice(device);
    const rules = await insertRules(namespace, [['INPUT', '-i'], ['OUTPUT', '-o'], ['FORWARD', '-i'], ['FORWARD', '-o']]
        .map(([chain, direction]) => [chain, direction, device, ...match, '-j', 'DROP']));
    return { remove: rules.remove, dropped: rules.packets };
}

// Drops each packet of `protocol` (udp unless told; 'all' for every one)
// crossing `device` with the given probability. Resolves to { remove(),
// dropped() }.
export async function dropRandom(namespace, probability, { device, protocol = 'udp' }) {
    if (!(Number.isFinite(probability) && probability > 0 && probability <= 1)) {
        throw new Error(`drop probability out of (0, 1]: ${probability}`);
    }
    if (!['udp', 'tcp', 'all'].includes(protocol)) throw new Error(`protocol not udp, tcp or all: ${protocol}`);
    const match = protocol === 'all' ? [] : ['-p', protocol];
    return dropRules(namespace, device,
        [...match, '-m', 'statistic', '--mode', 'random', '--probability', String(probability)]);
}

// Cuts `device` off: every packet crossing it is dropped until restore().
// Resolves to { restore(), dropped() }.
export async function cut(namespace, device) {
    const rules = await dropRules(namespace, device, []);
    return { restore: rules.remove, dropped: rules.dropped };
}

// Counts the packets of `protocol` from `source` (an address or CIDR)
// delivered to the namespace itself (to `port` if given), letting them pass.
// Resolves to { packets(), remove() }.
export async function countDelivered(namespace, { source, protocol = 'udp', port = null }) {
    const from = String(source).includes('/') ? checkCidr(source, 'source') : checkAddress(source, 'source');
    if (!['udp', 'tcp'].includes(protocol)) throw new Error(`protocol not udp or tcp: ${protocol}`);
    const match = ['INPUT', '-s', from, '-p', protocol];
    if (port !== null) {
        if (!Number.isInteger(port) || port < 1 || port > 65535) throw new Error(`not a port: ${port}`);
        match.push('--dport', String(port));
    }
    return insertRules(namespace, [match]);
}

// coturn in the foreground in `namespace`, listening only on `listenIp`
// (UDP and TCP, no TLS), relaying from `relayIp`, with one long-term
// user for the test; its files go to a scratch folder. Resolves once it
// answers on its port, to { url, iceServer, close() }; close() also happens
// when the namespace closes.
export async function startTurn(namespace, { listenIp, relayIp = listenIp, user, password, port = 3478 }) {
    checkAddress(listenIp, 'TURN listening address');
    checkAddress(relayIp, 'TURN relay address');
    if (!/^[A-Za-z0-9]{1,32}$/.test(user) || !/^[A-Za-z0-9]{1,64}$/.test(password)) {
        throw new Error('TURN user and password: letters and digits only');
    }
    const dir = scratchDir('turn');
    const args = ['-n', `--listening-ip=${listenIp}`, `--relay-ip=${relayIp}`, `--listening-port=${port}`,
        '--lt-cred-mech', `--user=${user}:${password}`, '--realm=camduel.test', '--no-tls', '--no-dtls',
        '--no-cli', '--no-rfc5780', '--no-stun-backward-compatibility', '--min-port=49152', '--max-port=49407',
        '--log-file=stdout', '--simple-log', `--pidfile=${path.join(dir, 'turnserver.pid')}`,
        `--db=${path.join(dir, 'turndb.sqlite')}`];
    const server = namespace.spawn('turnserver', args);
    let log = '';
    server.stdout.on('data', (chunk) => { log += chunk; });
    server.stderr.on('data', (chunk) => { log += chunk; });
    const close = namespace.onClose(async () => {
        await endProcess(server);
        fs.rmSync(dir, { recursive: true, force: true });
    });
    // Ready once its UDP socket is bound on the address (ss lists it).
    const deadline = Date.now() + startTimeoutMs;
    for (;;) {
        if (server.exitCode !== null) throw new Error(`turnserver exited with ${server.exitCode}: ${log.slice(-2000)}`);
        const listening = await namespace.exec('ss', ['-Hlun', 'src', `${listenIp}:${port}`]);
        if (listening.trim() !== '') break;
        if (Date.now() > deadline) {
            await close();
            throw new Error(`turnserver not listening on ${listenIp}:${port}: ${log.slice(-2000)}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const url = `turn:${listenIp}:${port}?transport=udp`;
    return { url, iceServer: { urls: [url], username: user, credential: password }, close, log: () => log };
}

// Headless chromium running inside `namespace`, driven over a pipe (its
// debugging port would be on that namespace's localhost, out of reach).
// The switches are those of harness.js launchChromium plus WebRTC's: host
// candidates with real addresses instead of mDNS names, 127.0.0.1
// candidates with `loopback` (slow to gather with TURN, so off unless
// asked). `camera` is true for chromium's own fake camera, a Y4M file, or
// false for none; `secureOrigins` are http origins to treat as secure (the
// camera needs one). Closes with the namespace.
export async function launchChromiumIn(namespace,
    { camera = true, loopback = false, secureOrigins = [], extraArgs = [] } = {}) {
    const profile = scratchDir('chromium');
    const args = ['--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--window-size=1280,900',
        '--disable-features=WebRtcHideLocalIpsWithMdns', ...extraArgs];
    if (loopback) args.push('--allow-loopback-in-peer-connection');
    for (const origin of secureOrigins) {
        if (!/^http:\/\/[0-9.]+:\d{1,5}$/.test(origin)) {
            throw new Error(`not an http origin with address and port: ${origin}`);
        }
    }
    if (secureOrigins.length > 0) args.push(`--unsafely-treat-insecure-origin-as-secure=${secureOrigins.join(',')}`);
    if (camera !== false) {
        args.push('--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream');
        if (camera !== true) args.push(`--use-file-for-fake-video-capture=${camera}`);
    }
    let executablePath = '/usr/bin/chromium';
    if (!namespace.isOwn) {
        // nsenter execs chromium in place, so the pipe's fds 3 and 4 reach it.
        executablePath = path.join(profile, 'chromium-in-namespace');
        fs.writeFileSync(executablePath,
            `#!/bin/sh\nexec nsenter --net=/proc/${namespace.pid}/ns/net /usr/bin/chromium "$@"\n`, { mode: 0o755 });
    }
    const browser = await puppeteer.launch({ executablePath, headless: true, pipe: true, args,
        defaultViewport: { width: 1280, height: 900 }, protocolTimeout: 60000 });
    namespace.onClose(async () => {
        const child = browser.process();
        await Promise.race([browser.close().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 5000))]);
        if (child !== null) await endProcess(child, 500);
        fs.rmSync(profile, { recursive: true, force: true });
    });
    return browser;
}

// Headless firefox-esr for WebRTC, only in the test's own namespace:
// puppeteer reaches firefox over a socket on localhost, which inside
// another namespace would be that namespace's. Its fake camera stands in
// for the real one (firefox, like chromium, offers host candidates only to
// a page with the camera), host candidates carry real addresses, and with
// `loopback` 127.0.0.1 ones too. Closes with the namespace.
export async function launchFirefoxIn(namespace, { loopback = false } = {}) {
    if (!namespace.isOwn) throw new Error(`firefox runs only in the test's own namespace, not in ${namespace.name}`);
    const prefs = { 'media.navigator.streams.fake': true, 'media.navigator.permission.disabled': true,
        'permissions.default.camera': 1, 'media.peerconnection.ice.obfuscate_host_addresses': false,
        'media.peerconnection.ice.loopback': loopback };
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        defaultViewport: { width: 1280, height: 900 }, protocolTimeout: 60000, extraPrefsFirefox: prefs });
    namespace.onClose(async () => {
        const child = browser.process();
        await Promise.race([browser.close().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 5000))]);
        if (child !== null) await endProcess(child, 500);
    });
    return browser;
}
