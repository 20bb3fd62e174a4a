// The lockstep messages: each type decodes to what was encoded (a hello with
// and without a match, an input with and without actions), and every
// malformed message (cut off, too long, another version or type, fields out
// of range, unknown action bits, a bad mask) is refused with its reason.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/LockstepMessage.h"
#include "core/MaskCoding.h"

using namespace camduel::core;
using namespace camduel::core::lockstep;
namespace mc = camduel::core::mask_coding;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds messages with the real encoders and hands them to decodeMessage, whole or damaged on
// purpose. The small helpers wrap each encoder to return its bytes, so a table row can hold a
// complete message, and the mask builders supply pictures for the input messages. Valid messages
// are compared field by field with an expected message; damaged ones must give one particular
// error, which also fixes which check answers first. The last test shortens valid messages to
// every smaller size. A change to the layout or the limits has to be followed in the byte offsets
// used here.
Bytes twoBoxes() {
    Bytes mask(mc::maskPixels, 0);
    for (int y = 50; y < 90; ++y)
        for (int x = 30; x < 70; ++x) mask[y * mc::maskWidth + x] = 255;
    for (int y = 150; y < 160; ++y)
        for (int x = 200; x < 300; ++x) mask[y * mc::maskWidth + x] = 255;
    return mask;
}

// Sets every third pixel, so runs are just one or two pixels long. Run lengths save nothing on
// such a picture, and the table below uses it for the raw form of the mask.
Bytes speckle() {
    Bytes mask(mc::maskPixels, 0);
    for (int i = 0; i < mc::maskPixels; i += 3) mask[i] = 255;
    return mask;
}

// Gives the coded form that encodeInput takes; the decoder returns the plain mask again, so
// expected messages hold the uncoded pixels.
Bytes coded(const Bytes& mask) {
    Bytes out;
    mc::encodeMask(mask.data(), out);
    return out;
}

// The coded mask goes in as it is, which lets a test pair a valid fixed part with any mask bytes.
// Actions default to none.
Bytes input(std::uint32_t tick, std::uint32_t ack, const DigestAt& digest, const Bytes& codedMask,
            std::uint8_t actions = 0) {
    Bytes out;
    encodeInput(tick, ack, digest, actions, codedMask.data(), codedMask.size(), out);
    return out;
}

// A hitsToWin of 0, the default, means a hello without a match.
Bytes hello(PlayerId player, int delay, std::uint32_t hitsToWin = 0) {
    Bytes out;
    encodeHello(player, delay, hitsToWin, out);
    return out;
}

Bytes heartbeat(std::uint32_t ack) {
    Bytes out;
    encodeHeartbeat(ack, out);
    return out;
}

Bytes bye() {
    Bytes out;
    encodeBye(out);
    return out;
}

// Decodes from memory of the message's exact size (a read past it is a
// fault under the address sanitizer).
DecodeResult decodeExact(const Bytes& bytes, LockstepMessage& out) {
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return decodeMessage(copy.get(), bytes.size(), out);
}

TEST(LockstepMessage, DecodesWhatWasEncoded) {
    struct Case {
        const char* name;
        Bytes bytes;
        LockstepMessage expected;
    };
    const Bytes boxes = twoBoxes();
    const Bytes dots = speckle();
    // Starts from a default message and lets fill set the fields that differ. Fields a row leaves
    // alone are therefore expected at their defaults: the hello from red never sets sender, so red
    // has to be the default player.
    auto message = [](MessageType type, std::function<void(LockstepMessage&)> fill) {
        LockstepMessage m;
        m.type = type;
        fill(m);
        return m;
    };
    // The numbers are picked to show byte order and width: 0x01020304 and 0x0123456789ABCDEF have
    // a different value in each byte, so a swapped or lost byte changes the result, and the
    // all-ones values show any narrowing or sign mix-up.
    const Case cases[] = {
        {"hello from red, delay 3", hello(PlayerId::red, 3),
         message(MessageType::hello, [](LockstepMessage& m) { m.inputDelay = 3; })},
        {"hello from blue, the longest delay", hello(PlayerId::blue, maxInputDelay),
         message(MessageType::hello,
                 [](LockstepMessage& m) {
                     m.sender = PlayerId::blue;
                     m.inputDelay = maxInputDelay;
                 })},
        {"hello, no delay", hello(PlayerId::blue, 0),
         message(MessageType::hello, [](LockstepMessage& m) { m.sender = PlayerId::blue; })},
        {"hello with a match to 5", hello(PlayerId::red, 3, 5),
         message(MessageType::hello,
                 [](LockstepMessage& m) {
                     m.inputDelay = 3;
                     m.hitsToWin = 5;
                 })},
        {"hello with the longest match", hello(PlayerId::blue, 2, maxHitsToWin),
         message(MessageType::hello,
                 [](LockstepMessage& m) {
                     m.sender = PlayerId::blue;
                     m.inputDelay = 2;
                     m.hitsToWin = maxHitsToWin;
                 })},
        {"input with a digest", input(1234, 1230, DigestAt{true, 1229, 0x0123456789ABCDEFull}, coded(boxes)),
         message(MessageType::input,
                 [&](LockstepMessage& m) {
                     m.tick = 1234;
                     m.ack = 1230;
                     m.digest = DigestAt{true, 1229, 0x0123456789ABCDEFull};
                     m.mask = boxes;
                 })},
        {"input asking for a rematch", input(40, 38, DigestAt{true, 36, 7}, coded(boxes), rematchAction),
         message(MessageType::input,
                 [&](LockstepMessage& m) {
                     m.tick = 40;
                     m.ack = 38;
                     m.digest = DigestAt{true, 36, 7};
                     m.actions = rematchAction;
                     m.mask = boxes;
                 })},
        {"input without a digest, an empty mask", input(3, 3, DigestAt{}, coded(Bytes(mc::maskPixels, 0))),
         message(MessageType::input,
                 [&](LockstepMessage& m) {
                     m.tick = 3;
                     m.ack = 3;
                     m.mask = Bytes(mc::maskPixels, 0);
                 })},
        {"input with a raw mask and the largest numbers",
         input(0xFFFFFFFF, 0xFFFFFFFF, DigestAt{true, 0xFFFFFFFF, ~0ull}, coded(dots)),
         message(MessageType::input,
                 [&](LockstepMessage& m) {
                     m.tick = m.ack = 0xFFFFFFFF;
                     m.digest = DigestAt{true, 0xFFFFFFFF, ~0ull};
                     m.mask = dots;
                 })},
        {"heartbeat", heartbeat(0x01020304),
         message(MessageType::heartbeat, [](LockstepMessage& m) { m.ack = 0x01020304; })},
        {"bye", bye(), message(MessageType::bye, [](LockstepMessage&) {})},
    };
    // One message object serves all the cases, so decoding must also reset what the message before
    // left behind. The input after the longest match, for example, has to come back with hitsToWin
    // at its default, not maxHitsToWin.
    LockstepMessage decoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Senders and receivers can size buffers by maxMessageBytes only if no encoder exceeds it;
        // the raw mask is the row that tests this hardest.
        EXPECT_LE(c.bytes.size(), maxMessageBytes);
        const DecodeResult result = decodeExact(c.bytes, decoded);
        // Stops the test on a refusal, since comparing the fields of a message that did not decode
        // would only add noise.
        ASSERT_TRUE(result.ok()) << describe(result.error);
        EXPECT_EQ(decoded.type, c.expected.type);
        EXPECT_EQ(decoded.sender, c.expected.sender);
        EXPECT_EQ(decoded.inputDelay, c.expected.inputDelay);
        EXPECT_EQ(decoded.hitsToWin, c.expected.hitsToWin);
        EXPECT_EQ(decoded.actions, c.expected.actions);
        EXPECT_EQ(decoded.tick, c.expected.tick);
        EXPECT_EQ(decoded.ack, c.expected.ack);
        EXPECT_EQ(decoded.digest.present, c.expected.digest.present);
        EXPECT_EQ(decoded.digest.tick, c.expected.digest.tick);
        EXPECT_EQ(decoded.digest.digest, c.expected.digest.digest);
        EXPECT_EQ(decoded.mask, c.expected.mask);
    }
}

TEST(LockstepMessage, RefusesMalformedMessages) {
    struct Case {
        const char* name;
        Bytes bytes;
        MessageError error;
        // Stays none for rows refused before or outside the mask, and the loop checks that too, so
        // a mask error must not appear beside another reason.
        mc::MaskDecodeError maskError = mc::MaskDecodeError::none;
    };
    const Bytes mask = coded(twoBoxes());
    // The base for most input rows. Its nonzero digest tick and digest matter: clearing just the
    // flag leaves both behind, which is itself an error.
    const Bytes good = input(10, 8, DigestAt{true, 6, 42}, mask);
    // The input's fields by offset: tick 2, ack 6, flag 10, digest tick 11,
    // digest 15, actions 23, mask length 24, mask 26. The hello's: player 2,
    // delay 3, hits to win 4.
    auto edited = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto plus = [](Bytes bytes, std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more);
        return bytes;
    };
    auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // A length field that says n and n bytes of a mask that runs short.
    Bytes shortRuns = cut(good, inputFixedBytes);
    // The length is stored low byte first, so 2 and 0 mean two bytes: the kind and a single run of
    // 5. The length agrees with the bytes that follow, so the refusal has to come from the mask
    // decoder, as runsShort.
    shortRuns[24] = 2;
    shortRuns[25] = 0;
    shortRuns.push_back(static_cast<std::uint8_t>(mc::MaskKind::runs));
    shortRuns.push_back(5);
    Bytes overLong = cut(good, inputFixedBytes);
    // One byte over the largest coded mask. The length field and the bytes that follow agree on
    // this size, so only the upper limit can refuse the message.
    const std::size_t tooMany = mc::maxCodedMaskBytes + 1;
    overLong[24] = static_cast<std::uint8_t>(tooMany);
    overLong[25] = static_cast<std::uint8_t>(tooMany >> 8);
    overLong.resize(inputFixedBytes + tooMany, 0);
    overLong[inputFixedBytes] = static_cast<std::uint8_t>(mc::MaskKind::raw);
    // Each row breaks one rule, and its error shows which check must answer. A hello cut to four
    // bytes still carries the current version, so it is tooShort, not unknownVersion. With the
    // digest flag at 0 the digest's tick and value must both be 0, and one row leaves each of them
    // set. The encoder writes hits to win over the limit as given, so refusing them is the
    // decoder's work. A byte after the mask is badMaskLength, not trailingBytes, because the
    // length must equal the bytes left.
    const Case cases[] = {
        {"nothing", {}, MessageError::tooShort},
        {"a version only", {protocolVersion}, MessageError::tooShort},
        {"version 0", edited(bye(), 0, 0), MessageError::unknownVersion},
        {"version 1, before matches", edited(hello(PlayerId::red, 3), 0, 1), MessageError::unknownVersion},
        {"version 3", edited(good, 0, 3), MessageError::unknownVersion},
        {"type 0", edited(bye(), 1, 0), MessageError::unknownType},
        {"type 5", edited(bye(), 1, 5), MessageError::unknownType},
        {"hello cut off", cut(hello(PlayerId::red, 3), 3), MessageError::tooShort},
        {"hello cut in its hits to win", cut(hello(PlayerId::red, 3, 5), helloBytes - 1), MessageError::tooShort},
        {"hello as version 1 sent it", cut(hello(PlayerId::red, 3), 4), MessageError::tooShort},
        {"hello with a byte more", plus(hello(PlayerId::red, 3), {0}), MessageError::trailingBytes},
        {"hello from player 2", edited(hello(PlayerId::red, 3), 2, 2), MessageError::badPlayer},
        {"hello with delay 31", edited(hello(PlayerId::red, 3), 3, 31), MessageError::badDelay},
        {"hello with delay 255", edited(hello(PlayerId::red, 3), 3, 255), MessageError::badDelay},
        {"hello with hits to win over the largest", hello(PlayerId::red, 3, maxHitsToWin + 1),
         MessageError::badHitsToWin},
        {"hello with hits to win 0xFFFFFFFF", hello(PlayerId::red, 3, 0xFFFFFFFF), MessageError::badHitsToWin},
        {"input's fixed part cut off", cut(good, inputFixedBytes - 1), MessageError::tooShort},
        {"input with a header only", cut(good, 2), MessageError::tooShort},
        {"digest flag 2", edited(good, 10, 2), MessageError::badDigestFlag},
        {"no digest but a digest tick", edited(edited(good, 10, 0), 11, 6), MessageError::badDigestFlag},
        {"no digest but a digest", edited(edited(edited(good, 10, 0), 11, 0), 15, 42), MessageError::badDigestFlag},
        {"action bit 1", edited(good, 23, 0x02), MessageError::badActions},
        {"action bit 7", edited(good, 23, 0x80), MessageError::badActions},
        {"a rematch and an unknown action", edited(good, 23, rematchAction | 0x04), MessageError::badActions},
        {"every action bit", edited(good, 23, 0xFF), MessageError::badActions},
        {"mask length 0 and no mask", cut(edited(good, 24, 0), inputFixedBytes), MessageError::badMaskLength},
        {"mask length over the bytes left", edited(good, 24, static_cast<std::uint8_t>(mask.size() + 1)),
         MessageError::badMaskLength},
        {"mask length under the bytes left", edited(good, 24, static_cast<std::uint8_t>(mask.size() - 1)),
         MessageError::badMaskLength},
        {"a byte after the mask", plus(good, {0}), MessageError::badMaskLength},
        {"mask length over the largest mask", overLong, MessageError::badMaskLength},
        {"a mask of unknown kind", edited(good, 26, 9), MessageError::badMask, mc::MaskDecodeError::unknownKind},
        {"a mask whose runs end early", shortRuns, MessageError::badMask, mc::MaskDecodeError::runsShort},
        {"heartbeat cut off", cut(heartbeat(5), 5), MessageError::tooShort},
        {"heartbeat with a byte more", plus(heartbeat(5), {0}), MessageError::trailingBytes},
        {"bye with a byte more", plus(bye(), {0}), MessageError::trailingBytes},
    };
    LockstepMessage decoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same message object is used after each refusal; only the result is checked here, not
        // what a refused message leaves in it.
        const DecodeResult result = decodeExact(c.bytes, decoded);
        EXPECT_EQ(result.error, c.error) << describe(result.error);
        EXPECT_EQ(result.maskError, c.maskError) << mc::describe(result.maskError);
    }
}

TEST(LockstepMessage, RefusesEveryCutOfAValidMessage) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Alternate pixels make every run one pixel long, the least suitable picture for runs, so the
    // table has a raw mask beside the run-coded ones.
    Bytes raw(mc::maskPixels, 0);
    for (int i = 0; i < mc::maskPixels; i += 2) raw[i] = 255;
    const Case cases[] = {
        {"hello", hello(PlayerId::blue, 3)},
        {"hello with a match", hello(PlayerId::blue, 3, 0x01020304)},
        {"input, runs", input(7, 4, DigestAt{true, 3, 99}, coded(twoBoxes()))},
        {"input asking for a rematch", input(7, 4, DigestAt{}, coded(twoBoxes()), rematchAction)},
        {"input, raw", input(7, 4, DigestAt{}, coded(raw))},
        {"heartbeat", heartbeat(4)},
        {"bye", bye()},
    };
    LockstepMessage decoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message must decode first; otherwise the cuts below would be refused for some
        // other fault and prove nothing. This also requires 0x01020304 to be within maxHitsToWin.
        ASSERT_TRUE(decodeExact(c.bytes, decoded).ok());
        // Runs from the empty message to one byte short of the whole, so cuts inside each field
        // and inside the mask are all tried. The reason is left open here, as it depends on where
        // the cut falls: an input cut in its mask breaks the length rule, one cut earlier is too
        // short.
        for (std::size_t size = 0; size < c.bytes.size(); ++size) {
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            ASSERT_FALSE(decodeExact(prefix, decoded).ok()) << "cut to " << size << " bytes";
        }
    }
}

}  // namespace
