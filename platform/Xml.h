#pragma once
// XML through the toolkit's stream writer, for the TMX export of io/. Text crosses as
// UTF-8.
#include <memory>
#include <string>
#include <string_view>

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
