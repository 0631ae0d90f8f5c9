#include "stream/Png.h"

#include <QImage>
#include <QtEndian>

#include <array>

namespace brisolo::stream {

namespace {

// CRC-32 as PNG's chunks carry it (ISO 3309, reflected polynomial 0xEDB88320).
const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

quint32 crc(const char* data, qsizetype size)
{
    const auto& table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Length, type, data and the CRC of type and data.
void chunk(QByteArray& out, const char (&type)[5], const QByteArray& data)
{
    put32(out, quint32(data.size()));
    const qsizetype from = out.size();
    out.append(type, 4);
    out.append(data);
    put32(out, crc(out.constData() + from, out.size() - from));
}

} // namespace

QByteArray png(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width();
    const int h = rgba.height();
    if (rgba.isNull())
        return {};

    // Each row behind its filter type, 0: none.
    const qsizetype rowBytes = qsizetype(w) * 4;
    QByteArray rows(h * (rowBytes + 1), Qt::Uninitialized);
    char* at = rows.data();
    for (int y = 0; y < h; ++y) {
        *at++ = 0;
        memcpy(at, rgba.constScanLine(y), size_t(rowBytes));
        at += rowBytes;
    }

    QByteArray header;
    put32(header, quint32(w));
    put32(header, quint32(h));
    // 8 bits a channel, colour type 6 (RGBA), deflate, adaptive filtering
    // (each row says its own), no interlace.
    header.append("\x08\x06\x00\x00\x00", 5);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    // A zlib stream, as IDAT holds it; qCompress puts the length in front.
    chunk(out, "IDAT", qCompress(rows, 1).mid(4));
    chunk(out, "IEND", {});
    return out;
}

} // namespace brisolo::stream
