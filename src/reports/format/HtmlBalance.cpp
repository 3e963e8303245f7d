#include "reports/format/HtmlBalance.h"

#include <QByteArrayList>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

enum class Kind {
    Void,      // no content and no end tag (br, img, meta)
    Rule,      // a void element that is a block (hr)
    Inline,    // a text style or a link
    Container, // a block that holds text (p, td, centre)
    Frame,     // a block that holds only blocks (table, tr, lists)
    Page,      // html, head, body: passed through as written
    RawText,   // style, script, title: their content is not markup
};

Kind KindOf(const QByteArray& name)
{
    static const QSet<QByteArray> voids{"br", "img", "meta", "link", "input", "area", "base", "col", "param", "wbr"};
    static const QSet<QByteArray> inlines{"font", "b", "i", "u", "s", "sup", "sub", "small", "big", "em", "strong",
        "span", "a", "tt", "strike", "code", "cite", "abbr", "label"};
    static const QSet<QByteArray> frames{"table", "tr", "thead", "tbody", "tfoot", "ul", "ol", "dl"};
    static const QSet<QByteArray> pageParts{"html", "head", "body"};
    static const QSet<QByteArray> raw{"style", "script", "title"};
    if (voids.contains(name))
        return Kind::Void;
    if (name == "hr")
        return Kind::Rule;
    if (inlines.contains(name))
        return Kind::Inline;
    if (frames.contains(name))
        return Kind::Frame;
    if (pageParts.contains(name))
        return Kind::Page;
    if (raw.contains(name))
        return Kind::RawText;
    return Kind::Container; // p, div, center, td, th, li, h1-h6, blockquote, pre...
}

// A start tag's name and the position after it, or an empty name.
QByteArray TagName(const QByteArray& tag, bool& end)
{
    int at = 1;
    end = tag.size() > 1 && tag[1] == '/';
    if (end)
        ++at;
    int stop = at;
    while (stop < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[stop]))))
        ++stop;
    return tag.mid(at, stop - at).toLower();
}

// The end of the tag that begins at start (its '>'), quotes respected.
qsizetype TagEnd(const QByteArray& page, qsizetype start)
{
    char quote = 0;
    for (qsizetype i = start + 1; i < page.size(); ++i) {
        const char c = page[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The value of an attribute of a start tag ("name", "id"), with where it
// stands, or an empty value.
QByteArray AttributeValue(const QByteArray& tag, const char* attribute, qsizetype& from, qsizetype& to)
{
    const QByteArray lower = tag.toLower();
    const QByteArray key = QByteArray(attribute) + '=';
    qsizetype at = 0;
    while ((at = lower.indexOf(key, at)) > 0) {
        const char before = lower[at - 1];
        if (before == ' ' || before == '\t' || before == '\n') {
            qsizetype value = at + key.size();
            qsizetype stop;
            if (value < tag.size() && (tag[value] == '"' || tag[value] == '\'')) {
                stop = tag.indexOf(tag[value], value + 1);
                if (stop < 0)
                    return {};
                ++stop;
            } else {
                stop = value;
                while (stop < tag.size() && tag[stop] != ' ' && tag[stop] != '>' && tag[stop] != '\t')
                    ++stop;
            }
            from = at;
            to = stop;
            QByteArray text = tag.mid(value, stop - value);
            if (text.startsWith('"') || text.startsWith('\''))
                text = text.mid(1, text.size() - 2);
            return text;
        }
        at += key.size();
    }
    return {};
}

struct Open
{
    QByteArray name;  // lower case
    QByteArray start; // the start tag as written
    int id = 0;       // one per element written by the page, kept by its copies
    Kind kind = Kind::Container;
    bool silent = false; // an anchor whose name went: neither tag is written
};

class Balancer
{
public:
    QByteArray Run(const QByteArray& page)
    {
        out.reserve(page.size() + page.size() / 16);
        // A page without a body element is all body.
        inBody = !page.toLower().contains("<body");
        qsizetype at = 0;
        while (at < page.size()) {
            const qsizetype lt = page.indexOf('<', at);
            if (lt < 0) {
                Text(page.mid(at));
                break;
            }
            if (lt > at)
                Text(page.mid(at, lt - at));
            const char next = lt + 1 < page.size() ? page[lt + 1] : 0;
            if (next == '!') {
                const bool comment = page.mid(lt, 4) == "<!--";
                qsizetype stop = comment ? page.indexOf("-->", lt + 4) : page.indexOf('>', lt);
                stop = stop < 0 ? page.size() : stop + (comment ? 3 : 1);
                out += page.mid(lt, stop - lt);
                at = stop;
                continue;
            }
            if (!(std::isalpha(static_cast<unsigned char>(next)) || next == '/')) {
                Text(page.mid(lt, 1)); // a lone "<" in text
                at = lt + 1;
                continue;
            }
            const qsizetype gt = TagEnd(page, lt);
            if (gt < 0) {
                Text(page.mid(lt));
                break;
            }
            const QByteArray tag = page.mid(lt, gt + 1 - lt);
            at = gt + 1;
            bool end = false;
            const QByteArray name = TagName(tag, end);
            const Kind kind = KindOf(name);
            if (kind == Kind::RawText && !end) {
                // Copied whole up to its own end tag.
                const qsizetype close = page.toLower().indexOf("</" + name, at);
                const qsizetype stop = close < 0 ? page.size() : TagEnd(page, close);
                const qsizetype upTo = stop < 0 ? page.size() : stop + 1;
                if (inBody)
                    Reopen();
                out += tag;
                out += page.mid(at, upTo - at);
                at = upTo;
                continue;
            }
            if (end)
                EndTag(name, kind, tag);
            else
                StartTag(name, kind, tag);
        }
        CloseAll();
        return out;
    }

private:
    void Text(const QByteArray& text)
    {
        if (inBody && !stack.empty() && stack.back().kind == Kind::Frame) {
            // Text between a table's rows belongs to no cell; white space
            // there is layout, the rest is kept where it stands.
            out += text;
            return;
        }
        if (inBody && !text.trimmed().isEmpty())
            Reopen();
        out += text;
    }

    void StartTag(const QByteArray& name, Kind kind, QByteArray tag)
    {
        switch (kind) {
        case Kind::Page:
            if (name == "body")
                inBody = true;
            if (name == "html" || name == "head" || name == "body")
                out += tag;
            return;
        case Kind::Void:
            if (inBody)
                Reopen();
            out += tag;
            return;
        case Kind::Inline:
            if (name == "a") {
                tag = UniqueAnchor(tag);
                // Links do not nest: an open one ends first.
                const auto open = std::find_if(stack.rbegin(), stack.rend(), [](const Open& o) { return o.name == "a"; });
                if (open != stack.rend() && std::none_of(stack.rbegin(), open, [](const Open& o) { return o.kind != Kind::Inline; }))
                    CloseDownTo(int(stack.rend() - open) - 1);
            } else if (inBody) {
                tag = UniqueId(tag);
            }
            if (inBody)
                Reopen();
            {
                const bool silent = name == "a" && tag.simplified().toLower() == "<a>";
                stack.push_back({name, tag, ++lastId, kind, silent});
                if (!silent)
                    out += tag;
            }
            return;
        case Kind::Rule:
        case Kind::Container:
        case Kind::Frame:
            break;
        case Kind::RawText:
            return;
        }
        tag = UniqueId(tag);
        // The text styles open here wait for the next block that holds text.
        SuspendStyles();
        const auto topBlock = [this]() -> const Open* {
            for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                if (it->kind != Kind::Inline)
                    return &*it;
            return nullptr;
        };
        if (name == "td" || name == "th") {
            CloseBlocksUntil({"tr", "table"});
        } else if (name == "tr") {
            CloseBlocksUntil({"table", "thead", "tbody", "tfoot"});
        } else if (name == "li") {
            CloseBlocksUntil({"ul", "ol"});
        } else {
            // A paragraph holds no block: one open ends here.
            const Open* block = topBlock();
            if (block && block->name == "p")
                CloseDownTo(int(stack.size()) - 1);
        }
        out += tag;
        if (kind == Kind::Rule)
            return;
        stack.push_back({name, tag, ++lastId, kind});
    }

    void EndTag(const QByteArray& name, Kind kind, const QByteArray& tag)
    {
        if (kind == Kind::Page) {
            if (name == "body") {
                CloseAll();
                inBody = false;
            }
            if (name == "body" || name == "html" || name == "head")
                out += tag;
            return;
        }
        if (kind == Kind::Void || kind == Kind::Rule || kind == Kind::RawText)
            return; // "</br>" and the like: nothing to end
        int index = int(stack.size()) - 1;
        while (index >= 0 && stack[size_t(index)].name != name)
            --index;
        if (kind == Kind::Inline) {
            // Ended inside a later block (or never opened there): the style
            // waiting for that block is ended instead.
            const bool blockAbove = index >= 0
                && std::any_of(stack.begin() + index + 1, stack.end(), [](const Open& o) { return o.kind != Kind::Inline; });
            if (index < 0 || blockAbove) {
                const auto waiting = std::find_if(suspended.rbegin(), suspended.rend(), [&](const Open& o) { return o.name == name; });
                if (waiting != suspended.rend()) {
                    ForgetStyle(waiting->id);
                    return;
                }
                if (index < 0)
                    return;
            }
            // The styles opened after it end with it and open again after.
            std::vector<Open> above(stack.begin() + index + 1, stack.end());
            const int id = stack[size_t(index)].id;
            CloseDownTo(index);
            ForgetStyle(id);
            for (const Open& o : above) {
                if (!o.silent)
                    out += o.start;
                stack.push_back(o);
            }
            return;
        }
        if (index < 0)
            return; // a block never opened
        CloseDownTo(index);
    }

    // Closes stack[index] and everything above it, writing their end tags.
    void CloseDownTo(int index)
    {
        while (int(stack.size()) > index) {
            Open o = stack.back();
            stack.pop_back();
            if (!o.silent)
                out += "</" + o.start.mid(1, o.name.size()) + '>';
        }
    }

    // The text styles above the innermost block close and wait.
    void SuspendStyles()
    {
        int index = int(stack.size());
        while (index > 0 && stack[size_t(index - 1)].kind == Kind::Inline)
            --index;
        if (index == int(stack.size()))
            return;
        std::vector<Open> styles(stack.begin() + index, stack.end());
        CloseDownTo(index);
        for (const Open& o : styles)
            if (!Waiting(o.id))
                suspended.push_back(o);
    }

    // Closes blocks down to, not including, the innermost one named.
    void CloseBlocksUntil(std::initializer_list<const char*> names)
    {
        for (int index = int(stack.size()) - 1; index >= 0; --index) {
            for (const char* name : names)
                if (stack[size_t(index)].name == name) {
                    CloseDownTo(index + 1);
                    return;
                }
        }
    }

    // The waiting styles open again where text is written.
    void Reopen()
    {
        if (suspended.empty())
            return;
        if (!stack.empty() && stack.back().kind == Kind::Frame)
            return;
        for (const Open& o : suspended) {
            const bool open = std::any_of(stack.begin(), stack.end(), [&](const Open& s) { return s.id == o.id; });
            if (!open) {
                if (!o.silent)
                    out += o.start;
                stack.push_back(o);
            }
        }
    }

    bool Waiting(int id) const
    {
        return std::any_of(suspended.begin(), suspended.end(), [id](const Open& o) { return o.id == id; });
    }

    void ForgetStyle(int id)
    {
        // The copies open in the present block end with it.
        for (int index = int(stack.size()) - 1; index >= 0; --index) {
            if (stack[size_t(index)].id == id && stack[size_t(index)].kind == Kind::Inline) {
                std::vector<Open> above(stack.begin() + index + 1, stack.end());
                if (std::all_of(above.begin(), above.end(), [](const Open& o) { return o.kind == Kind::Inline; })) {
                    CloseDownTo(index);
                    for (const Open& o : above) {
                        if (!o.silent)
                            out += o.start;
                        stack.push_back(o);
                    }
                }
                break;
            }
        }
        suspended.erase(std::remove_if(suspended.begin(), suspended.end(), [id](const Open& o) { return o.id == id; }),
            suspended.end());
    }

    void CloseAll()
    {
        CloseDownTo(0);
        suspended.clear();
    }

    // A name or id given earlier on the page is dropped from a later tag.
    QByteArray UniqueAnchor(const QByteArray& tag)
    {
        return UniqueId(Unique(tag, "name"));
    }
    QByteArray UniqueId(const QByteArray& tag) { return Unique(tag, "id"); }
    QByteArray Unique(const QByteArray& tag, const char* attribute)
    {
        qsizetype from = 0, to = 0;
        const QByteArray value = AttributeValue(tag, attribute, from, to);
        if (value.isEmpty())
            return tag;
        if (!ids.contains(value)) {
            ids.insert(value);
            return tag;
        }
        QByteArray kept = tag;
        qsizetype start = from;
        while (start > 0 && (kept[start - 1] == ' ' || kept[start - 1] == '\t' || kept[start - 1] == '\n'))
            --start;
        kept.remove(start, to - start);
        return kept;
    }

    QByteArray out;
    std::vector<Open> stack;
    std::vector<Open> suspended; // styles closed at a block, to open inside the next
    QSet<QByteArray> ids;
    int lastId = 0;
    bool inBody = false;
};

} // namespace

QByteArray BalanceHtmlPage(const QByteArray& page)
{
    return Balancer().Run(page);
}
