#pragma once
// A streaming XML parser: the document arrives in pieces of any size, and its elements
// and text reach a handler as they are read, so no part of it is held whole. Entity
// declarations are refused and no external entity is ever loaded.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct XML_ParserStruct;

// The attributes of a start tag, as the parser has them (valid during the call only).
class XmlAttributes {
public:
    explicit XmlAttributes(const char* const* pairs) : m_pairs(pairs) {}
    std::optional<std::string_view> Get(std::string_view name) const;

private:
    const char* const* m_pairs;   // name, value, name, value, ..., null
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // name is the local name (a namespace prefix is dropped).
    virtual void StartElement(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void EndElement() = 0;
    // Character data as UTF-8, in pieces that may end anywhere but inside a character.
    virtual void Text(std::string_view piece) = 0;
};

class XmlParser {
public:
    explicit XmlParser(XmlHandler& handler);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // The next piece of the document; false once parsing has ended (an error, or Stop).
    bool Feed(std::string_view piece);
    // After the last piece: false when the document is not complete and well formed.
    bool Finish();
    // From a handler: nothing more is parsed; the handler keeps its own reason.
    void Stop();
    bool Stopped() const { return m_stopped; }
    // From a handler: the document is refused as a syntax error would be, with detail.
    void Reject(std::wstring detail);

    enum class Fault { None, Syntax, Entity, Memory };
    Fault Failure() const { return m_fault; }
    // The parser's own description of a syntax error, and the line of any fault.
    std::wstring Error() const { return m_error; }
    long long ErrorLine() const { return m_errorLine; }
    // The line being read, for a handler's own messages.
    long long Line() const;
    // True when the last thing reported was text that ran to the end of all that was
    // fed: the parser then holds nothing back, and more of the same text may go past it.
    bool TextRunsToEnd() const { return m_textEnd == m_fed; }

private:
    struct Callbacks;
    bool Parse(const char* data, std::size_t size, bool last);
    void Fail(Fault fault, std::wstring error, long long line);
    void Refuse();

    XmlHandler& m_handler;
    struct Free {
        void operator()(XML_ParserStruct* parser) const;
    };
    std::unique_ptr<XML_ParserStruct, Free> m_parser;
    Fault m_fault = Fault::None;
    std::wstring m_error;
    long long m_errorLine = 0;
    bool m_stopped = false;
    long long m_fed = 0;        // bytes given to the library
    long long m_textEnd = -1;   // where the last text reported ended
    // Bytes fed since the parser last reported anything: one token growing past a limit
    // would be held whole and scanned again with every piece.
    std::size_t m_quiet = 0;
};
