// The echo messages of the socket methods, against replies as a device or the kernel hands
// them over.
#include "network/IcmpPacket.h"

#include <gtest/gtest.h>

namespace {

// The reply a device makes of a request: type 0, the rest echoed, the checksum adjusted by
// the difference of the type (RFC 1624).
QByteArray replyTo(QByteArray request)
{
    // The request is a copy, so the caller's bytes stay as they are. Going from type 8 to type 0
    // lowers the first 16-bit word by 0x0800, and the checksum, being a complement, rises by as
    // much.
    request[0] = 0;
    // The casts to quint8 keep bytes from 0x80 up from being sign-extended where char is signed.
    quint32 sum =
        ((static_cast<quint8>(request[2]) << 8) | static_cast<quint8>(request[3])) + 0x0800;
    // Folds the carry back in: 0xFC00 + 0x0800 = 0x10400 becomes 0x0401. One fold is enough, as
    // the sum is at most 0x107FF.
    sum = (sum & 0xffff) + (sum >> 16);
    request[2] = static_cast<char>(sum >> 8);
    request[3] = static_cast<char>(sum & 0xff);
    return request;
}

QByteArray ipv4Header(quint8 protocol, const QByteArray& source)
{
    QByteArray header(20, '\0');
    // Version 4 and a length of five 32-bit words, which are the 20 bytes allocated. Length and
    // checksum fields stay zero, and the reader has to accept that.
    header[0] = 0x45;
    header[9] = static_cast<char>(protocol);
    header.replace(12, 4, source);
    return header;
}

TEST(IcmpPacket, ARepliedRequestGivesBackItsIdentifierSequenceAndSource)
{
    const QByteArray reply = replyTo(echoRequest(0xBEEF, 0x0102));
    const std::optional<EchoReplyFields> bare = readEchoReply(reply, false);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->identifier, 0xBEEF);
    EXPECT_EQ(bare->sequence, 0x0102);

    const std::optional<EchoReplyFields> raw =
        readEchoReply(ipv4Header(1, QByteArray("\xAC\x11\x03\x01", 4)).append(reply), true);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->source, 0xAC110301u); // 172.17.3.1
    EXPECT_EQ(raw->sequence, 0x0102);
}

TEST(IcmpPacket, AnythingButAnIntactEchoReplyIsNoReply)
{
    // The request has an intact checksum, so its type alone must rule it out. Byte 20 lies behind
    // the 8-byte ICMP header, in the payload. Protocol 17 is UDP, and 0x65 claims IP version 6.
    const QByteArray reply = replyTo(echoRequest(7, 9));
    QByteArray damaged = reply;
    damaged[20] = static_cast<char>(damaged[20] ^ 0x01);
    QByteArray unreachable = reply;
    unreachable[0] = 3;
    const struct
    {
        const char* what;
        QByteArray datagram;
        bool withIpHeader;
    } cases[] = {
        {"the request itself, as a raw socket on loopback reads it", echoRequest(7, 9), false},
        {"a payload bit flipped", damaged, false},
        {"another type with the same bytes", unreachable, false},
        {"cut inside the header", reply.left(6), false},
        {"empty", QByteArray(), false},
        {"not ICMP", ipv4Header(17, QByteArray(4, '\x01')).append(reply), true},
        {"not IPv4", ipv4Header(1, QByteArray(4, '\x01')).append(reply).replace(0, 1, "\x65"),
         true},
        {"cut inside the IP header", ipv4Header(1, QByteArray(4, '\x01')).left(12), true},
    };
    for (const auto& example : cases)
        EXPECT_FALSE(readEchoReply(example.datagram, example.withIpHeader)) << example.what;
}

} // namespace
