// One WebRTC connection to the other page: a peer connection with a single
// reliable, ordered data channel (negotiated as channel 0 on both sides, so
// neither waits for the other to announce it), set up either through the
// relay (descriptions and candidates passed as they come) or through pasted
// codes (web/net-codes.js: the description with the candidates gathered in
// about 2 s).
//
// Relies on: RTCPeerConnection, web/net-codes.js.
// Limits: one channel per connection; a connection that closed is not
// reused: the page makes a new one to reconnect.

import { decodeCode, encodeAnswer, encodeOffer } from './net-codes.js';

const gatherWaitMs = 2000;

export class PeerLink {
    // `iceConfig`: { iceServers, iceTransportPolicy }. `events`: onOpen(),
    // onMessage(ArrayBuffer), onClosed(), onCandidate(candidate JSON) for the relay way.
    constructor(iceConfig, events) {
        this.events = events;
        this.pc = new RTCPeerConnection({ iceServers: iceConfig.iceServers,
            iceTransportPolicy: iceConfig.iceTransportPolicy || 'all' });
        this.closed = false;
        this.channel = this.pc.createDataChannel('duel', { negotiated: true, id: 0, ordered: true });
        this.channel.binaryType = 'arraybuffer';
        this.channel.onopen = () => { if (!this.closed) events.onOpen(); };
        this.channel.onmessage = (event) => { if (!this.closed) events.onMessage(event.data); };
        this.channel.onclose = () => this.lost();
        this.pc.onconnectionstatechange = () => {
            if (this.pc.connectionState === 'failed' || this.pc.connectionState === 'closed') this.lost();
        };
        this.pc.onicecandidate = (event) => {
            if (event.candidate && !this.closed && events.onCandidate) events.onCandidate(event.candidate.toJSON());
        };
    }

    get open() {
        return !this.closed && this.channel.readyState === 'open';
    }

    send(bytes) {
        if (this.open) this.channel.send(bytes);
    }

    close() {
        if (this.closed) return;
        this.closed = true;
        this.pc.close();
    }

    lost() {
        if (this.closed) return;
        this.close();
        this.events.onClosed();
    }

    // The relay way.
    async makeOffer() {
        await this.pc.setLocalDescription(await this.pc.createOffer());
        return this.pc.localDescription.toJSON();
    }

    async takeOffer(description) {
        await this.pc.setRemoteDescription(description);
        await this.pc.setLocalDescription(await this.pc.createAnswer());
        return this.pc.localDescription.toJSON();
    }

    async takeAnswer(description) {
        await this.pc.setRemoteDescription(description);
    }

    async addCandidate(candidate) {
        await this.pc.addIceCandidate(candidate);
    }

    // The codes way: `extra` is the host's { player, delay }.
    async offerCode(extra) {
        await this.pc.setLocalDescription(await this.pc.createOffer());
        await this.gathered();
        return encodeOffer(this.pc.localDescription, extra);
    }

    // Resolves to { answer: the answer code, extra: the host's settings }.
    async answerCode(offerCode) {
        const offer = decodeCode(offerCode, 'offer');
        await this.pc.setRemoteDescription({ type: 'offer', sdp: offer.sdp });
        await this.pc.setLocalDescription(await this.pc.createAnswer());
        await this.gathered();
        return { answer: encodeAnswer(this.pc.localDescription), extra: offer.extra };
    }

    async acceptCode(answerCode) {
        const answer = decodeCode(answerCode, 'answer');
        await this.pc.setRemoteDescription({ type: 'answer', sdp: answer.sdp });
    }

    // Candidates for about 2 s, or until gathering is complete if sooner.
    gathered() {
        if (this.pc.iceGatheringState === 'complete') return Promise.resolve();
        return new Promise((resolve) => {
            const timer = setTimeout(resolve, gatherWaitMs);
            this.pc.addEventListener('icegatheringstatechange', () => {
                if (this.pc.iceGatheringState === 'complete') {
                    clearTimeout(timer);
                    resolve();
                }
            });
        });
    }

    // The kind of the candidate pair in use ('host', 'srflx', 'relay'), for the tests.
    async candidateKinds() {
        const stats = await this.pc.getStats();
        let pair = null;
        stats.forEach((report) => {
            if (report.type === 'candidate-pair' && (report.selected || report.nominated) && report.state === 'succeeded') pair = report;
        });
        if (pair === null) return null;
        return { local: stats.get(pair.localCandidateId)?.candidateType, remote: stats.get(pair.remoteCandidateId)?.candidateType };
    }
}
