#pragma once
// XML through the toolkit's stream reader and writer, and base64, for the map formats
// of io/. Text crosses as UTF-8 (names, attributes) or as UTF-16 pieces (element text,
// which may be large and is handed over without a copy).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class XmlReader {
public:
    // The bytes must outlive the reader.
    explicit XmlReader(std::string_view document);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Steps to the next child element of the current element (the document at first);
    // false at the end of the current element or on an error.
    bool NextChild();
    // Skips the rest of the current element, children included.
    void Skip();
    bool Is(const char* name) const;
    std::optional<std::string> Attribute(const char* name) const;
    // Hands the text of the current element to piece, in order, and ends on its end
    // tag. A child element is an error; so is a piece refused by returning false.
    bool ReadText(const std::function<bool(std::u16string_view)>& piece);

    bool HasError() const;
    // What went wrong, and on which line; empty and 0 without an error.
    std::wstring Error() const;
    long long ErrorLine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Appends an indented UTF-8 document to out.
class XmlWriter {
public:
    explicit XmlWriter(std::string& out);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void StartElement(const char* name);
    void Attribute(const char* name, std::string_view utf8);
    void Attribute(const char* name, long long value);
    // Text of characters below 0x80, escaped as needed; may be called in pieces.
    void Characters(std::string_view ascii);
    // The same for large text: what the writer would pass unchanged (printable ASCII
    // other than <, >, &, quotes, and line ends) goes straight out unscanned by it.
    void RawText(std::string_view ascii);
    void EndElement();
    // Closes every open element and the document.
    void EndDocument();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Decodes base64 text with no white space in it; false on any other character or a
// broken end.
bool DecodeBase64(std::string_view text, std::string& out);
