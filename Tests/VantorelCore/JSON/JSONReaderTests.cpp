/*
 * Checks that reading stored JSON straight from its text gives the same result as parsing it into
 * a tree and decoding that. Whole page snapshots go both ways and are compared by value and by
 * error message, while bare token streams are compared between JSONTextReader and JSONTreeReader.
 * Later tests give the text reader a selection that drops values or stops early, and compare its
 * tokens with those of a text written by hand. The last part compares finding evidence in the same
 * two ways, with its nesting limit and its skipping of unreadable items.
 */
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing_fixtures::completeSnapshot;
using testing_fixtures::minimalSnapshot;

// A stored document read straight from its text and read from the tree the
// library's parser makes of it: the same record, or the same refusal.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::string error;
};

template <typename T>
Outcome<T> fromText(std::string_view text) {
    // Only a DecodeError counts as a refusal. Another type of exception leaves the function and
    // fails the test, so a parser exception that slipped through would be noticed.
    try {
        return {json::readText<T>(text), {}};
    } catch (const DecodeError& error) {
        return {std::nullopt, error.what()};
    }
}

template <typename T>
Outcome<T> fromTree(std::string_view text) {
    try {
        // Parsing finishes before decoding starts, so a syntax error anywhere in the text wins
        // over a wrong member earlier in it. The text reader has to make the same choice although
        // it meets the member first.
        return {json::decode<T>(parseStoredJSON(text)), {}};
    } catch (const DecodeError& error) {
        return {std::nullopt, error.what()};
    }
}

std::string minimalText() {
    return writeJSON(minimalSnapshot().toJSON(), {.escapeSlashes = true});
}

// The minimal snapshot's stored text with members added at its end, where a
// key it has already is given again and counts with the new value.
std::string minimalWith(std::string_view members) {
    std::string text = minimalText();
    // Takes off the closing brace, which is put back after the new members. The comma is right
    // only because the object already has a member: {"url":"a"} with "title":"b" becomes
    // {"url":"a","title":"b"}.
    text.pop_back();
    return text + "," + std::string(members) + "}";
}

struct DocumentCase {
    const char* what;
    std::string text;
    bool readable;
};

// `readable` is checked as well as the equality, since two readers that both refused a good text
// with the same message would otherwise pass.
void expectBothWays(const std::vector<DocumentCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = fromText<PageSnapshot>(c.text);
        const auto tree = fromTree<PageSnapshot>(c.text);
        EXPECT_EQ(text.value.has_value(), c.readable) << text.error;
        EXPECT_EQ(text.value, tree.value);
        EXPECT_EQ(text.error, tree.error);
    }
}

TEST(JSONReader, StringsReadAsTheParserReadsThem) {
    expectBothWays({
        {"short escapes", minimalWith(R"("title":"\"\\\/\b\f\n\r\t")"), true},
        {"escaped code points", minimalWith(R"("title":"caf\u00e9 \u20AC \u0000 end")"), true},
        {"a surrogate pair", minimalWith(R"("title":"\ud83d\ude00")"), true},
        {"a lone high surrogate", minimalWith(R"("title":"\ud83d")"), false},
        {"a lone low surrogate", minimalWith(R"("title":"\ude00")"), false},
        {"a high surrogate before another escape", minimalWith(R"("title":"\ud83d\u0041")"), false},
        {"a short escape", minimalWith(R"("title":"\u12")"), false},
        {"an unknown escape", minimalWith(R"("title":"\x41")"), false},
        {"UTF-8 as it is", minimalWith("\"title\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\""), true},
        {"invalid UTF-8", minimalWith("\"title\":\"caf\xff\""), false},
        {"an overlong UTF-8 form", minimalWith("\"title\":\"\xc0\xaf\""), false},
        {"a control character", minimalWith("\"title\":\"a\x01z\""), false},
        {"an escaped key", minimalWith(R"("ti\u0074le":"escaped key")"), true},
    });
}

// The value counts and not its spelling: 200.0 and 2E2 are whole and read, 200.5 is refused.
// 18446744073709551615 fits an unsigned integer but not this signed member, and must be refused
// rather than wrap to -1. 1e400 and 0200 already fail in the parser, the first for its size and
// the second for its leading zero.
TEST(JSONReader, NumbersReadAsTheParserReadsThem) {
    expectBothWays({
        {"the largest integer", minimalWith(R"("statusCode":9223372036854775807)"), true},
        {"the smallest integer", minimalWith(R"("statusCode":-9223372036854775808)"), true},
        {"one above the largest", minimalWith(R"("statusCode":9223372036854775808)"), false},
        {"the largest unsigned", minimalWith(R"("statusCode":18446744073709551615)"), false},
        {"beyond every integer", minimalWith(R"("statusCode":18446744073709551616)"), false},
        // A double, which rounds to the smallest integer.
        {"one below the smallest", minimalWith(R"("statusCode":-9223372036854775809)"), true},
        {"a whole number with a fraction", minimalWith(R"("statusCode":200.0)"), true},
        {"a whole number with an exponent", minimalWith(R"("statusCode":2E2)"), true},
        {"minus zero", minimalWith(R"("statusCode":-0)"), true},
        {"a fraction", minimalWith(R"("statusCode":200.5)"), false},
        {"beyond a double", minimalWith(R"("statusCode":1e400)"), false},
        {"a leading zero", minimalWith(R"("statusCode":0200)"), false},
        {"a bool", minimalWith(R"("statusCode":true)"), false},
        {"a fetch limit in range",
         minimalWith(R"("responseFacts":{"bodyBytes":1,"bodyRead":true,"bodyReadLimit":)"
                     R"(9223372036854775807,"bodyTruncated":false,"decoding":"identity"})"),
         true},
    });
}

// The last value of a key decides, so "url":5 followed by a string is readable and "url":"a"
// followed by null is not. The text reader therefore can't refuse at the first wrong value it
// meets. Where several faults remain, both ways must name the same one, even when the text gives
// og:b before og:a.
TEST(JSONReader, MembersReadAsTheTreeDecodesThem) {
    expectBothWays({
        {"absent optional members", minimalText(), true},
        {"null optional members", minimalWith(R"("title":null,"textLength":null,"raw":null)"),
         true},
        {"empty containers", minimalWith(R"("truncated":[],"openGraph":{},"canonicalLinks":[])"),
         true},
        {"the complete snapshot", writeJSON(completeSnapshot().toJSON(), {.escapeSlashes = true}),
         true},
        {"a key given again", minimalWith(R"("url":5,"url":"http:\/\/again.test\/")"), true},
        {"a map key given again", minimalWith(R"("openGraph":{"og:a":"1","og:a":"2"})"), true},
        {"unknown members of any depth",
         minimalWith(R"("later":[[[{"deep":[1,{"x":null}],"s":"\u00e9"}]]],"more":{})"), true},
        {"a required member null", minimalWith(R"("url":null)"), false},
        {"a required member given as null again", minimalWith(R"("url":"a","url":null)"), false},
        {"a wrong type", minimalWith(R"("links":{})"), false},
        {"a wrong element", minimalWith(R"("links":[{"href":"a","nofollow":false},5])"), false},
        {"a nested required member missing", minimalWith(R"("links":[{"href":"a"}])"), false},
        {"an unknown raw value",
         minimalWith(R"("links":[{"href":"a","nofollow":false,"source":"Raw"}])"), false},
        {"several faults, the first member's counts",
         minimalWith(R"("statusCode":"x","url":5,"finalURL":[])"), false},
        {"faults in map values, the first key's counts",
         minimalWith(R"("openGraph":{"og:b":3,"og:a":[]})"), false},
        {"a fault in a record read from its tree",
         minimalWith(R"("redirectStop":{"reason":"nowhere"})"), false},
    });
}

// The NUL byte is added as a std::string of one character, because adding the literal "\0" would
// append nothing. A byte-order mark and white space around the document are accepted, a comment is
// not.
TEST(JSONReader, TextThatIsNotJSONIsRefusedInTheParsersWords) {
    const std::string minimal = minimalText();
    expectBothWays({
        {"empty text", "", false},
        {"a list", "[]", false},
        {"null", "null", false},
        {"an open object", "{", false},
        {"a trailing comma", minimalWith(R"("title":"a",)"), false},
        {"a missing colon", minimalWith(R"("title" "a")"), false},
        {"a key that is no string", minimalWith(R"(title:"a")"), false},
        {"text after the document", minimal + " {}", false},
        {"a NUL byte", minimal + std::string(1, '\0'), false},
        {"a fault before text that is not JSON", minimalWith(R"("url":5,"title":tru)"), false},
        {"a byte-order mark", "\xef\xbb\xbf" + minimal, true},
        {"white space around", " \n\t" + minimal + "\r\n ", true},
        {"a comment", "/* c */" + minimal, false},
    });
}

// Every token of a reader, with its value.
std::vector<std::string> tokensOf(JSONReader& in) {
    std::vector<std::string> tokens;
    // The depth is 0 before the first token, so it is tested after the read. A scalar document
    // ends after one token, a container after the token that closes it. Whatever follows the
    // document is left for finish().
    do {
        in.next();
        std::string token(in.typeName());
        // Signed and unsigned integers get labels of their own, so a 7 that one reader gives as
        // signed and the other as unsigned shows as a difference. Null and the tokens that open
        // and close containers keep the bare type name.
        switch (in.token()) {
        case JSONReader::Token::key:
            token = "key " + in.key();
            break;
        case JSONReader::Token::string:
            token += " " + in.text();
            break;
        case JSONReader::Token::boolean:
            token += in.booleanValue() ? " true" : " false";
            break;
        case JSONReader::Token::integer:
            token = "integer " + std::to_string(in.integerValue());
            break;
        case JSONReader::Token::unsignedInteger:
            token = "unsigned " + std::to_string(in.unsignedValue());
            break;
        case JSONReader::Token::number:
            // std::to_string would print six decimals and make 4.9e-324 look like 0.000000.
            token += " " + writeJSON(Json(in.numberValue()));
            break;
        default:
            break;
        }
        tokens.push_back(token);
    } while (in.depth() > 0);
    return tokens;
}

// The text reader reads these itself, token for token as the library's
// parser does, rather than leaving them to the parser.
TEST(JSONReader, TheTextReaderReadsWhatTheParserReads) {
    const std::string texts[] = {
        R"(["plain", "\"\\\/\b\f\n\r\t", "\u00e9\u20AC\u0000\uffff", "\ud83d\ude00\udbff\udfff"])",
        "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \x7f\"]",
        "[0, -0, 7, -7, 9223372036854775807, -9223372036854775808, 18446744073709551615]",
        "[18446744073709551616, -9223372036854775809, 1.5, -0.0, 2E2, 1e-5, 5e+3, 0.1]",
        "[1.7976931348623157e308, 4.9e-324, 123456789012345678901234567890]",
        R"({"a":{"b":[[],{},[{}]],"c":true,"d":false,"e":null}})",
        " \t\r\n[ 1 , { \"k\" : [ ] } ] \n",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        JSONTextReader fromText(text);
        const Json tree = Json::parse(text);
        JSONTreeReader fromTree(tree);
        EXPECT_EQ(tokensOf(fromText), tokensOf(fromTree));
        EXPECT_NO_THROW(fromText.finish());
    }
}

TEST(JSONReader, TheTextReaderRefusesWhatTheParserRefuses) {
    // The UTF-8 cases fail for different reasons: ff can start no character, c0 af is an overlong
    // slash, ed a0 80 encodes the surrogate U+D800, f4 90 80 80 is U+110000, one past the last
    // code point, and e2 82 breaks off before its third byte.
    const std::string texts[] = {
        R"(["\ud83d"])",
        R"(["\ude00"])",
        R"(["\ud83d\u0041"])",
        R"(["\u12"])",
        R"(["\x"])",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xe2\x82\"]",
        "[\"a\x01\"]",
        "[\"open]",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[1e400]",
        "[tru]",
        "[nul]",
        "[1,]",
        "[1 2]",
        R"({"a" 1})",
        R"({a:1})",
        R"({"a":1,})",
        "[",
        "]",
        "",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Json::parse(text), Json::exception);
        // The refusal may come from the constructor, from a token or from finish(). An unclosed
        // "[" keeps the depth above 0, so next() has to throw at the end of the text or the loop
        // would not end.
        EXPECT_THROW(
            {
                JSONTextReader in(text);
                do
                    in.next();
                while (in.depth() > 0);
                in.finish();
            },
            JSONSyntaxError);
    }
}

TEST(JSONReader, TheTreeReaderGivesTheTokensOfItsTree) {
    const Json tree =
        Json::parse(R"({"a":[1,-2,3.5,"x",true,null,{}],"b":{"c":18446744073709551615}})");
    JSONTreeReader in(tree);
    // The parser stores a whole number without a minus sign as unsigned, hence "unsigned 1" beside
    // "integer -2". The two "object" entries after "null" open and close the empty {}, and the
    // last two close b and the document.
    EXPECT_EQ(tokensOf(in),
              (std::vector<std::string>{"object", "key a", "array", "unsigned 1", "integer -2",
                                        "number 3.5", "string x", "boolean true", "null", "object",
                                        "object", "array", "key b", "object", "key c",
                                        "unsigned 18446744073709551615", "object", "object"}));
}

// A selection by the places of values written as paths ("a/1/b"): the
// values at `dropped` are dropped, strings equal to `droppedText` too, and
// the parse stops at `stopAt`.
class PathSelection final : public JSONTextSelection {
public:
    PathSelection(std::set<std::string> dropped, std::string droppedText, std::string stopAt)
        : m_dropped(std::move(dropped))
        , m_droppedText(std::move(droppedText))
        , m_stopAt(std::move(stopAt)) {}

    // The place is logged before the choice is made, so places that are dropped or stopped at are
    // in the log too. A stop wins over a drop at the same path.
    Choice value(Place place) override {
        const std::string path = pathOf(place);
        m_asked.push_back(path);
        if (path == m_stopAt)
            return Choice::stop;
        return m_dropped.contains(path) ? Choice::drop : Choice::keep;
    }
    Choice text(Place, std::string_view text) override {
        // An empty m_droppedText switches the check off, so rows that drop no text keep their
        // empty strings.
        return !m_droppedText.empty() && text == m_droppedText ? Choice::drop : Choice::keep;
    }

    // Every place asked about, in order.
    const std::vector<std::string>& asked() const { return m_asked; }

private:
    // Key a, index 1 and key b give "a/1/b". The outermost value would have an empty path, which
    // equals an empty m_stopAt; this does no harm because the reader does not ask about that
    // value, as the scalar row and the log check below show.
    static std::string pathOf(Place place) {
        std::string path;
        for (const auto& step : place)
            path +=
                (path.empty() ? "" : "/") + (step.inArray ? std::to_string(step.index) : step.key);
        return path;
    }

    std::set<std::string> m_dropped;
    std::string m_droppedText;
    std::string m_stopAt;
    std::vector<std::string> m_asked;
};

// A selected text reads as the document made of what was kept.
TEST(JSONReader, ASelectedTextReadsAsTheDocumentOfWhatWasKept) {
    // Indexes in `dropped` are those of the original text. With 1 and 2 dropped from
    // [10,[20],{"x":30},40], the last element still has index 3 and stays.
    const struct {
        const char* what;
        std::string text;
        std::set<std::string> dropped;
        std::string droppedText;
        std::string stopAt;
        std::string kept;
    } cases[] = {
        {"everything kept",
         R"({"a":[1,{"b":null}],"c":"x"})",
         {},
         "",
         "",
         R"({"a":[1,{"b":null}],"c":"x"})"},
        {"a member and its key",
         R"({"a":1,"b":[1,2],"c":"x"})",
         {"b"},
         "",
         "",
         R"({"a":1,"c":"x"})"},
        {"a container with everything in it",
         R"({"a":{"b":{"c":[1,[2]]}},"d":2})",
         {"a"},
         "",
         "",
         R"({"d":2})"},
        {"elements by index", R"([10,[20],{"x":30},40])", {"1", "2"}, "", "", "[10,40]"},
        {"members inside elements",
         R"([{"a":1,"b":2},{"a":3,"b":4}])",
         {"0/a", "1/b"},
         "",
         "",
         R"([{"b":2},{"a":3}])"},
        {"strings by their text, a member's with its key",
         R"({"u":["x","y","x"],"v":"y","w":"x"})",
         {},
         "y",
         "",
         R"({"u":["x","x"],"w":"x"})"},
        {"a stop inside an array closes what is open",
         R"({"a":[1,2,3],"b":4})",
         {},
         "",
         "a/2",
         R"({"a":[1,2]})"},
        {"a stop at a member", R"({"a":{"b":1,"c":2},"d":3})", {}, "", "a/c", R"({"a":{"b":1}})"},
        {"the text after a stop is not read", R"({"a":1,"b":[tru)", {}, "", "b", R"({"a":1})"},
        {"a scalar document", R"("y")", {}, "y", "", R"("y")"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        PathSelection selection(row.dropped, row.droppedText, row.stopAt);
        JSONTextReader selected(row.text, selection);
        JSONTextReader expected(row.kept);
        EXPECT_EQ(tokensOf(selected), tokensOf(expected));
        // Holds after a stop as well, where the rest of the text may not even be JSON.
        EXPECT_NO_THROW(selected.finish());
    }

    // Nothing inside a dropped value is asked about.
    PathSelection selection({"a"}, "", "");
    JSONTextReader in(R"({"a":{"b":[1,2]},"c":[3]})", selection);
    EXPECT_EQ(selection.asked(), (std::vector<std::string>{"a", "c", "c/0"}));
}

TEST(JSONReader, ASelectedTextIsRefusedWhereItIsNotJSONBeforeTheStop) {
    // Dropping a value does not excuse its syntax: [1,,2] is refused although a is dropped, and so
    // is the x after the closed object. Only a stop excuses what comes after it, so the row with a
    // stop has its open string in front of it.
    const struct {
        const char* what;
        std::string text;
        std::set<std::string> dropped;
        std::string stopAt;
    } cases[] = {
        {"in a kept part", R"({"a":[1,],"b":2})", {}, ""},
        {"in a dropped part", R"({"a":[1,,2],"b":2})", {"a"}, ""},
        {"before the stop", R"({"a":[1,"open],"b":2})", {}, "b"},
        {"at the end", R"({"a":1} x)", {"a"}, ""},
        {"cut short", R"({"a":[1,2)", {"a"}, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        PathSelection selection(row.dropped, "", row.stopAt);
        // The constructor already runs the selection over the text, so these faults are known
        // before a token is handed out.
        EXPECT_THROW(JSONTextReader(row.text, selection), JSONSyntaxError);
    }
}

// --- Evidence ------------------------------------------------------------------

// What the findings table's evidence column read as before: outside JSON
// parsed whole, then decoded from the tree.
std::optional<FindingEvidence> evidenceFromTree(const std::string& text) {
    const auto json = parseUntrustedJSON(text);
    if (!json)
        return std::nullopt;
    try {
        return FindingEvidence::fromJSON(*json);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// `members` comes last and can therefore override the four given here: "role":"seen" replaces
// "observed" and makes the item unreadable.
std::string item(std::string_view members) {
    return R"({"key":"k","label":"Label","origin":"url","role":"observed",)" +
           std::string(members) + "}";
}

std::string evidence(const std::vector<std::string>& items) {
    std::string text = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? "," : "") + items[i];
    return text + "]}";
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Nothing and 0 are different results: a text without a list of items is refused as a whole, while
// one whose items are all unreadable reads as empty evidence.
struct EvidenceCase {
    const char* what;
    std::string text;
    std::optional<std::size_t> items; // nothing when unreadable
};

TEST(JSONReader, EvidenceReadsAsItsTreeDecodes) {
    // Enclosing containers count towards the depth. nested(511) inside the outer object reaches
    // 512 levels and is read; nested(512) reaches 513 and is refused, even under an unknown
    // member. nested(500) in an item has three containers around it and reaches 503. A value may
    // come before its type, and the last type given decides how the value is read, so the reader
    // can't settle a value when it first meets it.
    const EvidenceCase cases[] = {
        {"each kind of value",
         evidence({item(R"("type":"text","value":"a\"\u00e9\ud83d\ude00")"),
                   item(R"("type":"url","value":"https://a.test/\/x")"),
                   item(R"("type":"integer","value":-9223372036854775808,"unit":"bytes")"),
                   item(R"("type":"integer","value":5.0)"),
                   item(R"("type":"number","value":1.7976931348623157e308)"),
                   item(R"("type":"number","value":18446744073709551615)"),
                   item(R"("type":"bool","value":false,"truncated":true,"length":9)"),
                   item(R"("type":"text_list","value":["a",""])"),
                   item(R"("type":"url_list","value":[])"),
                   item(R"("type":"records","value":[{"a":null,"b":true,"c":7.0,"d":"x"},{}])")}),
         10},
        {"a value before its type", evidence({item(R"("value":[{"z":1}],"type":"records")")}), 1},
        {"a type given again after its value",
         evidence({item(R"("type":"text","value":"x","type":"url")")}), 1},
        {"a type given again that its value does not fit",
         evidence({item(R"("type":"text","value":"x","type":"integer")")}), 0},
        {"a value given again", evidence({item(R"("type":"integer","value":"x","value":3)")}), 1},
        {"a record cell given again",
         evidence({item(R"("type":"records","value":[{"a":1,"a":"2"}])")}), 1},
        {"unreadable items skipped",
         evidence({item(R"("type":"integer","value":1.5)"), "5", "[]", item(R"("type":"bool")"),
                   item(R"("type":"nothing","value":1)"),
                   item(R"("type":"records","value":[{"a":[]}])"),
                   item(R"("type":"text_list","value":["a",1])"),
                   item(R"("type":"text","value":"kept","role":"seen")"),
                   item(R"("type":"text","value":"kept")")}),
         1},
        {"unknown members of any depth",
         evidence({item(R"("type":"bool","value":true,"x":)" + nested(500))}), 1},
        {"nested as deep as outside JSON may be", R"({"items":[],"x":)" + nested(511) + "}", 0},
        {"nested deeper than outside JSON may be", R"({"items":[],"x":)" + nested(512) + "}",
         std::nullopt},
        {"a value nested too deep", evidence({item(R"("type":"records","value":)" + nested(600))}),
         std::nullopt},
        {"items given again", R"({"items":5,"items":[]})", 0},
        {"items not a list", R"({"items":{}})", std::nullopt},
        {"items null", R"({"items":null})", std::nullopt},
        {"no items", R"({"other":[]})", std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"not JSON", evidence({item(R"("type":"bool","value":true)")}) + ",", std::nullopt},
        {"a NUL byte", evidence({}) + std::string(1, '\0'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = FindingEvidence::fromJSONText(c.text);
        EXPECT_EQ(read, evidenceFromTree(c.text));
        // The count is checked apart from the equality, so an item lost both ways would show. In
        // the row of skipped items, one of nine entries is left.
        EXPECT_EQ(read ? std::optional(read->items.size()) : std::nullopt, c.items);
    }
}

} // namespace
} // namespace vantorel
