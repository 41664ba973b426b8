/*
 * Checks the wire format in three layers: single values, whole messages and the frames that carry
 * them. Valid data must come back with the same types and contents, while damaged data must be
 * refused with a reason instead of being partly accepted. The message tests work on bare payloads;
 * the frame tests add the length header and feed the bytes in pieces, as a socket may deliver
 * them.
 */
#include <gtest/gtest.h>

#include "relay/wire/FrameDecoder.h"
#include "relay/wire/Protocol.h"
#include "relay/wire/Reader.h"
#include "relay/wire/Writer.h"

using namespace wire;

namespace {

// The arguments run from bool to null and include an array within an array. The 64-bit value is 2
// to the power of 40, which would be lost if it were cut to 32 bits.
Message Sample() {
    Rpc rpc;
    rpc.viewId = 1001;
    rpc.method = "TakeDamage";
    rpc.target = static_cast<uint8_t>(RpcTarget::Others);
    rpc.args = {Value(true),
                Value(uint8_t(2)),
                Value(int32_t(-7)),
                Value(int64_t(1) << 40),
                Value(1.5f),
                Value(0.25),
                Value("red"),
                Value(Vec3{1, 2, 3}),
                Value(Quat{0, 0.5f, 0, 1}),
                Value(Value::Array{Value(int32_t(1)), Value(Value::Array{Value("deep")})}),
                Value()};
    return rpc;
}

} // namespace

TEST(WireValues, EveryTypeSurvivesTheTripWithItsType) {
    auto payload = Protocol::Encode(Sample());
    std::string error;
    auto decoded = Protocol::Decode(payload, error);
    ASSERT_TRUE(decoded) << error;
    const auto &rpc = std::get<Rpc>(*decoded);
    // The sample needs a name of its own because expected refers into it; a temporary would be
    // gone after the statement.
    const Message sample = Sample();
    const auto &expected = std::get<Rpc>(sample);
    EXPECT_EQ(rpc.method, "TakeDamage");
    // The loop indexes both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(rpc.args.size(), expected.args.size());
    for (size_t i = 0; i < rpc.args.size(); ++i) {
        // Types are compared as well as values, because a number must not come back as another
        // numeric type.
        EXPECT_EQ(rpc.args[i].Type(), expected.args[i].Type()) << i;
        EXPECT_EQ(rpc.args[i], expected.args[i]) << rpc.args[i].ToString();
    }
}

TEST(WireValues, PropertyMapsKeepNullsForRemoval) {
    Writer writer;
    writer(PropertyMap{{"st", Value(12.5)}, {"gone", Value()}, {"team", Value(uint8_t(1))}});
    Reader reader(writer.Bytes().data(), writer.Bytes().size());
    PropertyMap read;
    reader(read);
    ASSERT_TRUE(reader.Ok());
    // The key has to survive with a null value: a receiver removes the property on seeing it, and
    // would keep the old value if the key were dropped.
    EXPECT_TRUE(read.at("gone").IsNull());
    EXPECT_EQ(read.at("st"), Value(12.5));
    EXPECT_TRUE(read.at("team").Is<uint8_t>());
}

TEST(WireDecoder, EveryTruncationOfAValidMessageIsRefused) {
    auto payload = Protocol::Encode(Sample());
    // Every cut from 0 bytes to one short of the full message is tried, so a cut falls inside each
    // field and between fields.
    for (size_t size = 0; size < payload.size(); ++size) {
        std::string error;
        EXPECT_FALSE(Protocol::Decode(payload.data(), size, error)) << "prefix of " << size;
        EXPECT_FALSE(error.empty());
    }
}

TEST(WireDecoder, GarbageIsRefusedWithAReason) {
    auto valid = Protocol::Encode(Hello{"1.0", 2.0, ""});
    // The Hello itself stays valid; a single extra byte after it must be enough for a refusal.
    auto withTrailing = valid;
    withTrailing.push_back(0);
    // An Rpc whose argument array claims four billion elements.
    std::vector<uint8_t> hugeCount = {7, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0xff, 0xff, 0xff, 0xff};
    // A text value claiming more bytes than the frame holds.
    std::vector<uint8_t> longText = {7, 1, 0, 0, 0, 0xff, 0xff, 0, 0, 'x'};
    // Arrays nested past the limit.
    std::vector<uint8_t> deep = {7, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 1, 0, 0, 0};
    // Each round opens another array with one element, which takes the nesting beyond maxDepth
    // whatever its value is. The elements are all present, so depth is the only fault.
    for (int i = 0; i < Reader::maxDepth + 2; ++i)
        deep.insert(deep.end(), {static_cast<uint8_t>(ValueType::Array), 1, 0, 0, 0});
    deep.push_back(0);
    std::vector<uint8_t> badTag = {7, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 1, 0, 0, 0, 99};
    std::vector<uint8_t> badBool = {7, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 1, 0, 0, 0, 1, 7};
    // The reason is a fragment of the expected error, which ensures that a row fails for its own
    // fault and not for another. Message types are numbered from 0 as in the variant, so its size
    // is the first unused number and size minus 1 is the last real type, sent here without its
    // fields.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"unknown type", {200}, "unknown message type"},
        {"first unused type", {static_cast<uint8_t>(std::variant_size_v<Message>)}, "unknown message type"},
        {"trailing bytes", withTrailing, "trailing"},
        {"huge element count", hugeCount, "exceeds"},
        {"text past the end", longText, "exceeds"},
        {"nesting too deep", deep, "deep"},
        {"unknown value tag", badTag, "unknown value type"},
        {"bool other than 0 or 1", badBool, "bad bool"},
        {"field missing", {static_cast<uint8_t>(std::variant_size_v<Message> - 1)}, "truncated"},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_FALSE(Protocol::Decode(c.bytes.data(), c.bytes.size(), error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(WireFrames, SplitAndJoinedFramesComeOutWhole) {
    auto a = Protocol::Frame(Protocol::Encode(Hello{"a", 1, ""}));
    auto b = Protocol::Frame(Protocol::Encode(Hello{"bb", 2, ""}));
    std::vector<uint8_t> stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    FrameDecoder decoder;
    std::vector<std::string> versions;
    // The header itself arrives in pieces too, and the bytes of the second frame must not disturb
    // the first.
    for (uint8_t byte : stream) { // one byte at a time: the worst split
        decoder.Append(&byte, 1);
        // Frames are drained in a loop since an Append may complete more than one, although single
        // bytes complete at most one.
        while (auto payload = decoder.Next()) {
            std::string error;
            versions.push_back(std::get<Hello>(*Protocol::Decode(*payload, error)).version);
        }
    }
    EXPECT_EQ(versions, (std::vector<std::string>{"a", "bb"}));
    EXPECT_FALSE(decoder.Failed());
}

TEST(WireFrames, ZeroAndOversizedLengthsAreFramingErrors) {
    // The lengths are zero, one above the limit and the largest that 32 bits can hold.
    for (uint32_t length : {0u, maxFrameSize + 1, 0xffffffffu}) {
        FrameDecoder decoder;
        uint8_t header[4];
        for (int i = 0; i < 4; ++i)
            header[i] = static_cast<uint8_t>(length >> (8 * i));
        // Only the header is supplied, so the decoder must refuse the length at once instead of
        // waiting for a body.
        decoder.Append(header, 4);
        EXPECT_FALSE(decoder.Next()) << length;
        // Next also returns nothing when bytes are still missing; Failed is what tells an error
        // from an incomplete frame.
        EXPECT_TRUE(decoder.Failed()) << length;
    }
}
