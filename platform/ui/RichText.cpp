/*
 * Splits tagged text into runs by keeping a stack of styles. An accepted opening tag pushes a copy
 * of the top style with one property changed, and the matching closing tag pops it. The bottom
 * entry is the caller's base style and stays for the whole pass. Plain characters gather in a
 * buffer that is flushed before the stack changes, so each run carries the style in force where it
 * was written.
 */
#include "ui/RichText.h"

#include <cstdlib>

namespace {
struct Style {
    Color color;
    int size;
    bool bold, italic;
    std::string tag; // the tag that opened this style
};

// Parses the tag starting at text[pos] == '<'. On success applies it to the stack and returns the
// position after '>'; returns pos when it is not a tag we know.
size_t ApplyTag(const std::string &text, size_t pos, std::vector<Style> &stack) {
    size_t close = text.find('>', pos);
    if (close == std::string::npos)
        return pos;
    std::string body = text.substr(pos + 1, close - pos - 1);
    if (body.empty())
        return pos;
    if (body[0] == '/') {
        std::string name = body.substr(1);
        // Only the innermost open tag can be closed: in <b><i>x</b> the closing tag is shown as
        // text and both styles stay on. The size check guards the base entry, whose empty tag
        // would otherwise match </>.
        if (stack.size() > 1 && stack.back().tag == name) {
            stack.pop_back();
            return close + 1;
        }
        return pos;
    }
    std::string name = body, value;
    if (size_t eq = body.find('='); eq != std::string::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    Style next = stack.back();
    next.tag = name;
    if (name == "color") {
        Color c;
        if (!Color::TryParseHtmlString(value, c))
            return pos;
        // Alpha is scaled by the base colour's, not the enclosing tag's, so nested colours do not
        // fade each other: base 0.5 and tag 0.5 give 0.25 at any depth.
        next.color = Color(c.r, c.g, c.b, c.a * stack.front().color.a);
    } else if (name == "size") {
        char *end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        // strtol stops at the first character it can't use, so 20px leaves end on the p and is
        // refused.
        if (value.empty() || *end != '\0' || n <= 0 || n > 1000)
            return pos;
        next.size = static_cast<int>(n);
    } else if (name == "b" && value.empty()) {
        next.bold = true;
    } else if (name == "i" && value.empty()) {
        next.italic = true;
    } else {
        return pos;
    }
    stack.push_back(next);
    return close + 1;
}
} // namespace

std::vector<TextRun> RichText::Split(const std::string &text, Color baseColor, int baseSize, bool bold, bool italic) {
    std::vector<Style> stack{{baseColor, baseSize, bold, italic, ""}};
    std::vector<TextRun> runs;
    std::string current;
    auto flush = [&] {
        if (current.empty())
            return;
        const Style &s = stack.back();
        runs.push_back({current, s.color, s.size, s.bold, s.italic});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // The tag is tried on a copy because flush reads the live stack, which must still hold
            // the old style when the text before the tag is emitted.
            std::vector<Style> trial = stack;
            size_t next = ApplyTag(text, i, trial);
            if (next != i) {
                flush();
                stack = std::move(trial);
                i = next;
                continue;
            }
        }
        // After a refused tag only the < is taken as text and scanning resumes right behind it, so
        // <<b> shows one < and still turns bold on.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(const std::string &text) {
    std::string out;
    for (const TextRun &r : Split(text, Color::white(), 14))
        out += r.text;
    return out;
}
