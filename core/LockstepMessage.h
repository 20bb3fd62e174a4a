#pragma once

// The messages two pages exchange to step one duel together: hello, input,
// heartbeat and bye, as small binary messages for a reliable, ordered
// channel that may close and reopen.
//
// Provides: LockstepMessage (one decoded message of any type), the action
// bits, the encoders,
// decodeMessage (strict) and the refusal reasons with their names.
// Relies on: core/MaskCoding, core/Player (PlayerId) and the C++17 library.
// Limits: messages come from a peer and are outside input: decoding reads no
// byte past the given size, allocates at most one 320x240 mask, and refuses
// anything that is not exactly one well-formed message of this version.
// Ticks are 32-bit on the wire (four and a half years at 30 ticks/s).
//
// Layout, integers little-endian: the version byte and the type byte, then
//   hello:     player (0 red, 1 blue), input delay in ticks (0..maxInputDelay),
//              hits to win u32 (0 no match, else 1..maxHitsToWin)
//   input:     tick u32, ack u32, digest flag u8 (0 none, 1 present),
//              digest tick u32, digest u64 (both 0 without a digest),
//              actions u8 (bit 0 rematch, the other bits 0),
//              coded mask length u16 (1..maxCodedMaskBytes), the coded mask
//              (core/MaskCoding), and nothing after it
//   heartbeat: ack u32
//   bye:       nothing
// An ack is the first tick whose input the sender still lacks from the
// receiver.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/MaskCoding.h"
#include "core/Player.h"

namespace camduel::core::lockstep {

constexpr std::uint8_t protocolVersion = 2;
// One second at 30 ticks/s; more would feel like another game.
constexpr int maxInputDelay = 30;
// A match's hits to win: DuelGame takes them as an int.
constexpr std::uint32_t maxHitsToWin = 0x7FFFFFFF;

// The actions an input asks for on its tick, before its masks are stepped.
constexpr std::uint8_t rematchAction = 0x01;
constexpr std::uint8_t knownActions = rematchAction;

constexpr std::size_t headerBytes = 2;
constexpr std::size_t helloBytes = headerBytes + 2 + 4;
constexpr std::size_t inputFixedBytes = headerBytes + 4 + 4 + 1 + 4 + 8 + 1 + 2;
constexpr std::size_t heartbeatBytes = headerBytes + 4;
constexpr std::size_t byeBytes = headerBytes;
constexpr std::size_t maxMessageBytes = inputFixedBytes + mask_coding::maxCodedMaskBytes;

enum class MessageType : std::uint8_t { hello = 1, input = 2, heartbeat = 3, bye = 4 };

// A state digest and the tick after whose step it was taken.
struct DigestAt {
    bool present = false;
    std::uint32_t tick = 0;
    std::uint64_t digest = 0;
};

// One decoded message; the fields of other types keep their defaults.
struct LockstepMessage {
    MessageType type = MessageType::bye;
    // hello
    PlayerId sender = PlayerId::red;
    int inputDelay = 0;
    std::uint32_t hitsToWin = 0;  // 0: no match
    // input: the tick the mask is for
    std::uint32_t tick = 0;
    // input, heartbeat
    std::uint32_t ack = 0;
    // input
    DigestAt digest;
    std::uint8_t actions = 0;  // knownActions bits only
    // input: the sender's mask, maskPixels bytes of 0 and 255
    std::vector<std::uint8_t> mask;
};

enum class MessageError {
    none,
    tooShort,        // shorter than its type's fixed part
    unknownVersion,  // another protocol version
    unknownType,     // a type byte this version does not know
    badPlayer,       // a hello's player is neither red nor blue
    badDelay,        // a hello's delay is over maxInputDelay
    badHitsToWin,    // a hello's hits to win are over maxHitsToWin
    badDigestFlag,   // a digest flag other than 0 or 1, or a digest with the flag 0
    badActions,      // an input's actions with a bit this version does not know
    badMaskLength,   // a coded mask length of 0, over the maximum, or not the bytes left
    badMask,         // the coded mask does not decode (see the mask error)
    trailingBytes,   // bytes after the message
};
[[nodiscard]] const char* describe(MessageError error);

struct DecodeResult {
    MessageError error = MessageError::none;
    mask_coding::MaskDecodeError maskError = mask_coding::MaskDecodeError::none;
    [[nodiscard]] bool ok() const { return error == MessageError::none; }
};

// Each encoder replaces `out` with one message.
void encodeHello(PlayerId sender, int inputDelay, std::uint32_t hitsToWin, std::vector<std::uint8_t>& out);
// codedMask as encodeMask gives it (1..maxCodedMaskBytes bytes); actions
// written as given (a bit outside knownActions makes the message malformed).
void encodeInput(std::uint32_t tick, std::uint32_t ack, const DigestAt& digest, std::uint8_t actions,
                 const std::uint8_t* codedMask, std::size_t codedMaskSize, std::vector<std::uint8_t>& out);
void encodeHeartbeat(std::uint32_t ack, std::vector<std::uint8_t>& out);
void encodeBye(std::vector<std::uint8_t>& out);

// Decodes one message into `out` (an input's mask decoded into out.mask), or
// refuses it; after a refusal `out` is unspecified.
[[nodiscard]] DecodeResult decodeMessage(const std::uint8_t* data, std::size_t size, LockstepMessage& out);

}  // namespace camduel::core::lockstep
