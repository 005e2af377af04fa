/*
 * Turns the command line into a PracticeOptions in one left-to-right pass, or into a one-line
 * error or a help request. Each argument is split into a name and a value, the name is checked
 * against the known list, and the value then goes through WholeNumber or Share, which return
 * nothing for text they cannot accept whole. Parsing stops at the first failure or help flag, so
 * options are handed over only when the entire line was good.
 */
#include "PracticeOptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {
constexpr std::int64_t kMaxLatencyMs = 600000;
constexpr std::int64_t kMaxBlockAfter = 1000000000;

// Whole text, decimal digits only: from_chars alone would accept "12abc" as 12.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t max)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns away trailing text, and the error check covers non-digits and numbers
    // too long for 64 bits. The minus sign needs its own test because from_chars reads it for a
    // signed type, so even "-0" is refused. With max 65535, "65535" passes and "65536" gives
    // nullopt.
    if (text.empty() || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> Share(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as doubles. A NaN compares false with both bounds and
    // would slip through the range test, hence isfinite. Both ends are included: "0", "0.25" and
    // "1" pass, "1.01" does not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < 0.0 || value > 1.0)
        return std::nullopt;
    return value;
}

ParsedOptions Failure(std::string message)
{
    // options stays empty here, which together with the text in error marks the result as a
    // failure.
    ParsedOptions parsed;
    parsed.error = std::move(message);
    return parsed;
}
}  // namespace

ParsedOptions ParsePracticeOptions(const std::vector<std::string> &arguments)
{
    PracticeOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help wins over whatever follows it and discards the options read so far, but a bad
        // option earlier on the line has already returned its error.
        if (argument == "--help" || argument == "-h") {
            ParsedOptions parsed;
            parsed.help = true;
            return parsed;
        }
        std::string_view name = argument;
        std::string_view value;
        // Kept apart from the value because "--seed=" has a value that is empty. It must be
        // rejected as a bad value, not filled from the next argument.
        bool hasValue = false;
        if (const auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        // Checked before a value is looked for, so a misspelt last option is reported as unknown,
        // not as lacking a value. A new option must be added here as well as to the chain below,
        // whose last branch takes any remaining name for a port.
        const bool known = name == "--seed" || name == "--baidu-port" || name == "--index-port" ||
            name == "--sogou-port" || name == "--latency-ms" || name == "--fail-share" ||
            name == "--fail-first-share" || name == "--block-after";
        if (!known)
            return Failure("unknown option \"" + std::string(argument) + "\"");
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return Failure("option " + std::string(name) + " needs a value");
            // Advancing i consumes the value, whatever it looks like: in "--seed --help" the
            // second word is taken as the seed and refused as a bad number.
            value = arguments[++i];
        }

        const std::string bad = "bad value \"" + std::string(value) + "\" for " + std::string(name);
        if (name == "--seed") {
            const auto seed = WholeNumber(value, std::numeric_limits<std::uint32_t>::max());
            if (!seed)
                return Failure(bad + " (0 to 4294967295)");
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (name == "--latency-ms") {
            const auto latency = WholeNumber(value, kMaxLatencyMs);
            if (!latency)
                return Failure(bad + " (0 to " + std::to_string(kMaxLatencyMs) + ")");
            options.latency = std::chrono::milliseconds(*latency);
        } else if (name == "--fail-share" || name == "--fail-first-share") {
            const auto share = Share(value);
            if (!share)
                return Failure(bad + " (0.0 to 1.0)");
            (name == "--fail-share" ? options.failShare : options.failFirstShare) = *share;
        } else if (name == "--block-after") {
            const auto after = WholeNumber(value, kMaxBlockAfter);
            if (!after)
                return Failure(bad + " (0 to " + std::to_string(kMaxBlockAfter) + ")");
            // A given 0 is stored as a present value, distinct from the empty optional that means
            // the option was not used.
            options.blockAfter = static_cast<std::uint64_t>(*after);
        } else {
            // Only the three port options are left at this point, so the choice below can fall
            // through to Sogou without testing its name.
            const auto port = WholeNumber(value, 65535);
            if (!port)
                return Failure(bad + " (0 to 65535)");
            const PracticeSite site = name == "--baidu-port" ? PracticeSite::Baidu
                : name == "--index-port"                     ? PracticeSite::Index
                                                             : PracticeSite::Sogou;
            options.ports[static_cast<std::size_t>(site)] = static_cast<std::uint16_t>(*port);
        }
    }
    ParsedOptions parsed;
    parsed.options = options;
    return parsed;
}

std::string PracticeUsage()
{
    // The defaults quoted here are plain text, not read from PracticeOptions: a change to its
    // seed, its shares or the 15 s silenceLimit has to be repeated in this string.
    return "usage: practice-site [--seed N] [--baidu-port P] [--index-port P] [--sogou-port P]\n"
           "                     [--latency-ms N] [--fail-share F] [--fail-first-share F]\n"
           "                     [--block-after N]\n"
           "Serves made-up Baidu, Baidu Index and Sogou pages on 127.0.0.1 and prints the three\n"
           "VORNIX_*_HOST values to use. Ports default to 0 (any free port), latency to 0 ms,\n"
           "the seed (which picks the keyword graph and the failing keywords) to 1.\n"
           "--fail-share F: that share of keywords fails every request to a site, half of them\n"
           "with a 404, half with a silence held for 15 s (default 0.0).\n"
           "--fail-first-share F: that share of keywords gets a 500 on its first request to one\n"
           "of the sites and is served from then on, so a retry recovers it (default 0.0).\n"
           "With --block-after N, each kind of page (search, index, hints) is served N times and\n"
           "then refused as a blocking site refuses: the search and hints pages with a 302 to an\n"
           "https verification address, the index page with status 403 and a login page.\n"
           "On SIGINT or SIGTERM it prints how many requests each kind of page had:\n"
           "\"requests search N\", \"requests index N\", \"requests hints N\".\n";
}
