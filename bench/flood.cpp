// A WebSocket client that writes ride updates as fast as the peer takes them
// (or at a fixed rate) over loopback, with plain blocking sockets so the
// client itself costs next to nothing. Prints how long the writes took.
//   flood PORT COUNT [RATE_HZ]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char kUpdate[] =
    R"({"power":%d,"zone":"Z4","zoneColor":"#eab308","powerColor":"#eab308","powerCls":"c-ok",)"
    R"("wkg":"3.1 W/kg \u00b7 95%% FTP","hr":"%d","hrAvg":"avg 104","cad":"88","cadAvg":"avg 90",)"
    R"("workout":true,"target":"235","left":"1:%02d","next":"160 W","stepF":0.6,"stepLeft":40,)"
    R"("time":"24:37","speed":"31.4","dist":"12.80","wbalF":0.72,"wbalKj":"14.4","wbalLevel":"ok"})";

// A send may take only part of the bytes, so this goes on from where it stopped. MSG_NOSIGNAL
// makes a closed peer an error result instead of a SIGPIPE that would end the program.
bool writeAll(int fd, const char* p, size_t n)
{
    while (n) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Builds one whole masked text message, as WebSocket asks of clients. The length has a 7-bit and a
// 16-bit form here, so the payload must stay below 65536 bytes.
std::string frame(const std::string& payload)
{
    std::string f;
    f.push_back(char(0x81)); // FIN, text
    const size_t n = payload.size();
    if (n < 126) {
        f.push_back(char(0x80 | n));
    } else {
        // 126 says that two length bytes follow, high byte first: 300 is sent as 0x01 0x2c.
        f.push_back(char(0x80 | 126));
        f.push_back(char(n >> 8));
        f.push_back(char(n & 0xff));
    }
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(reinterpret_cast<const char*>(mask), 4);
    // The mask repeats every four bytes, and the receiver undoes it with the same XOR: an opening
    // brace, 0x7b, goes out as 0x69.
    for (size_t i = 0; i < n; ++i)
        f.push_back(char(payload[i] ^ mask[i % 4]));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: flood PORT COUNT [RATE_HZ]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long count = std::atol(argv[2]);
    // Zero, also when left out, means no pacing.
    const double rate = argc > 3 ? std::atof(argv[3]) : 0;

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("flood: connect");
        return 1;
    }
    // Without this, Nagle's algorithm could hold back small frames and bunch them up at a fixed
    // rate.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string hello = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    writeAll(fd, hello.data(), hello.size());
    char buf[1024];
    std::string reply;
    // The reply may come in pieces, so it is gathered until the blank line that ends the HTTP
    // headers.
    while (reply.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0) {
            std::fprintf(stderr, "flood: no handshake reply\n");
            return 1;
        }
        reply.append(buf, size_t(r));
    }

    // A batch of distinct frames, so every update changes what is drawn.
    std::string batch[64];
    for (int i = 0; i < 64; ++i) {
        char text[1024];
        // Power runs from 150 to 213 and so differs in each frame, while the others wrap: the last
        // frame has heart rate 143 and 1:03 left.
        std::snprintf(text, sizeof text, kUpdate, 150 + i, 120 + i % 40, i % 60);
        batch[i] = frame(text);
    }

    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        if (rate > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(double(i) / rate));
        const std::string& f = batch[i % 64];
        if (!writeAll(fd, f.data(), f.size())) {
            std::fprintf(stderr, "flood: peer closed after %ld messages\n", i);
            return 1;
        }
    }
    // This ends when the kernel has taken the last bytes, which may be before the peer has read
    // them.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sent %ld messages in %.3f s: %.0f messages/s\n", count, secs, double(count) / secs);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    return 0;
}
