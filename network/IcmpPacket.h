#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// ICMP echo messages (RFC 792) as the socket methods send and read them.

// An echo request with its checksum and a small payload.
QByteArray echoRequest(quint16 identifier, quint16 sequence);

struct EchoReplyFields
{
    quint16 identifier = 0;
    quint16 sequence = 0;
    // From the IP header, in host byte order; only for a datagram read with one.
    quint32 source = 0;
};

// The fields of an echo reply, or none for anything else: another ICMP type, a message cut
// short, a wrong checksum. withIpHeader for what a raw socket reads (the IPv4 header first).
std::optional<EchoReplyFields> readEchoReply(const QByteArray& datagram, bool withIpHeader);
