/*
 * Turns the command line into an Options value in one pass from left to right, or stops at the
 * first bad switch with a reason for the user. A small helper lambda takes a switch's value and
 * moves the index past it, and ParseNumber checks the numeric ones in full. Rules that join two
 * switches are applied after the loop, so the order of switches does not matter to them. A switch
 * given twice keeps its last value.
 */
#include "Options.h"

#include <charconv>

namespace {
// Succeeds only when the whole text is one number that fits T: "12s", an empty text and an
// overflowing number fail. For the unsigned seed a minus sign fails as well.
template <class T> bool ParseNumber(const std::string &text, T &out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

const char *Options::Usage() {
    return "usage: tanks [--headless] [--server HOST:PORT]\n"
           "test switches: [--device-id ID] [--data-dir DIR] [--seed N] [--seconds S] [--screenshot FILE.bmp]\n"
           "              [--consent yes|no] [--autoplay 1x1|team|dm] [--autoplay-delay S] [--autoplay-wait S]\n"
           "              [--time-scale K]\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string> &args, std::string &error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument whatever it looks like, so "--data-dir --headless" uses
        // "--headless" as the directory. An empty argument counts as missing. The index moves only
        // on success.
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad switch later in the line is still reported
            // instead of the help.
            o.help = true;
        } else if (a == "--server") {
            if (!value(o.server))
                return std::nullopt;
            // The last colon splits host from port: in "localhost:7070" it is at 9, leaving "7070"
            // to parse. main splits the stored text the same way and relies on this check before
            // its own conversion.
            auto colon = o.server.rfind(':');
            int port = 0;
            if (colon == std::string::npos || colon == 0 || !ParseNumber(o.server.substr(colon + 1), port) ||
                port <= 0 || port > 65535) {
                error = "--server wants HOST:PORT, got " + o.server;
                return std::nullopt;
            }
        } else if (a == "--device-id") {
            if (!value(o.deviceId))
                return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return std::nullopt;
        } else if (a == "--consent") {
            if (!value(o.consent))
                return std::nullopt;
            if (o.consent != "yes" && o.consent != "no") {
                error = "--consent wants yes or no, got " + o.consent;
                return std::nullopt;
            }
        } else if (a == "--autoplay") {
            if (!value(o.autoplay))
                return std::nullopt;
            if (o.autoplay != "1x1" && o.autoplay != "team" && o.autoplay != "dm") {
                error = "--autoplay wants 1x1, team or dm, got " + o.autoplay;
                return std::nullopt;
            }
        } else if (a == "--autoplay-delay") {
            // The tests run left to right, so the number is parsed only when there is a value and
            // compared only when it parsed. A missing value ends here too, and this message
            // replaces the helper's.
            if (!value(v) || !ParseNumber(v, o.autoplayDelay) || o.autoplayDelay < 0.0f) {
                error = "--autoplay-delay wants a number of seconds, 0 or more";
                return std::nullopt;
            }
        } else if (a == "--autoplay-wait") {
            if (!value(v) || !ParseNumber(v, o.autoplayWait) || o.autoplayWait < 0.0f) {
                error = "--autoplay-wait wants a number of seconds, 0 or more";
                return std::nullopt;
            }
        } else if (a == "--time-scale") {
            if (!value(v) || !ParseNumber(v, o.timeScale) || o.timeScale <= 0.0f) {
                error = "--time-scale wants a positive number";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) {
                error = "--seed wants a whole number";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v) || !ParseNumber(v, o.seconds) || o.seconds <= 0.0f) {
                error = "--seconds wants a positive number";
                return std::nullopt;
            }
        } else {
            error = "unknown switch " + a;
            return std::nullopt;
        }
    }
    // A run that plays by itself cannot wait at the consent screen for a player.
    if (!o.autoplay.empty() && o.consent.empty())
        o.consent = "yes";
    return o;
}
