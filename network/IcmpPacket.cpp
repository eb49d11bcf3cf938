/*
 * Builds ICMP echo requests and takes echo replies apart, byte by byte in network order. Both
 * directions share the checksum: a request is filled first and summed last, while a reply is
 * accepted only when its sum, stored checksum included, comes to 0.
 */
#include "IcmpPacket.h"

namespace {

constexpr quint8 EchoReplyType = 0;
constexpr quint8 EchoRequestType = 8;
constexpr int HeaderSize = 8;
constexpr int PayloadSize = 32;
constexpr int IcmpProtocol = 1;

quint16 word(const QByteArray& bytes, qsizetype at)
{
    // The casts to quint8 matter where char is signed: a byte of 0x80 or more would otherwise
    // spread its sign over the high byte.
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) |
                                static_cast<quint8>(bytes[at + 1]));
}

void putWord(QByteArray& bytes, qsizetype at, quint16 value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xff);
}

// The one's complement sum of RFC 1071; 0 over a message that carries its right checksum.
quint16 checksum(const QByteArray& bytes)
{
    quint32 sum = 0;
    qsizetype at = 0;
    for (; at + 1 < bytes.size(); at += 2)
        sum += word(bytes, at);
    // An odd last byte counts as the high half of a word whose low half is 0.
    if (at < bytes.size())
        sum += static_cast<quint32>(static_cast<quint8>(bytes[at])) << 8;
    // One fold can carry again: 0x1ffff becomes 0x10000, then 1, and the result is 0xfffe.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<quint16>(~sum);
}

} // namespace

QByteArray echoRequest(quint16 identifier, quint16 sequence)
{
    QByteArray message(HeaderSize + PayloadSize, '\0');
    message[0] = static_cast<char>(EchoRequestType);
    putWord(message, 4, identifier);
    putWord(message, 6, sequence);
    for (int at = 0; at < PayloadSize; ++at)
        message[HeaderSize + at] = static_cast<char>('a' + at % 23);
    // Has to come last, while the checksum field is still 0, as the sum covers the whole message.
    putWord(message, 2, checksum(message));
    return message;
}

std::optional<EchoReplyFields> readEchoReply(const QByteArray& datagram, bool withIpHeader)
{
    EchoReplyFields fields;
    qsizetype start = 0;
    if (withIpHeader) {
        if (datagram.size() < 20 || (static_cast<quint8>(datagram[0]) >> 4) != 4)
            return std::nullopt;
        // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes. A length beyond the
        // datagram leaves an empty message, which the size check below refuses.
        start = (static_cast<quint8>(datagram[0]) & 0x0f) * 4;
        if (start < 20 || datagram[9] != IcmpProtocol)
            return std::nullopt;
        fields.source = (static_cast<quint32>(word(datagram, 12)) << 16) | word(datagram, 14);
    }
    const QByteArray message = datagram.mid(start);
    if (message.size() < HeaderSize || static_cast<quint8>(message[0]) != EchoReplyType ||
        message[1] != 0 || checksum(message) != 0)
        return std::nullopt;
    fields.identifier = word(message, 4);
    fields.sequence = word(message, 6);
    return fields;
}
