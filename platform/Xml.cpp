// The XML writer through Qt Core.
#include "platform/Xml.h"

#include <algorithm>

#include <QIODevice>
#include <QXmlStreamWriter>

namespace {
// Appends what the writer produces to a string, so no second copy of a large file is made.
class StringDevice : public QIODevice {
public:
    explicit StringDevice(std::string& out) : m_out(out) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_out.append(data, std::size_t(size));
        return size;
    }

private:
    std::string& m_out;
};
}  // namespace

struct XmlWriter::Impl {
    explicit Impl(std::string& out) : device(out), writer(&device) {}
    StringDevice device;
    QXmlStreamWriter writer;
};

XmlWriter::XmlWriter(std::string& out) : m(std::make_unique<Impl>(out))
{
    m->writer.setAutoFormatting(true);
    m->writer.setAutoFormattingIndent(1);
    m->writer.writeStartDocument();
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::StartElement(const char* name) { m->writer.writeStartElement(QString::fromLatin1(name)); }

void XmlWriter::Attribute(const char* name, std::string_view utf8)
{
    m->writer.writeAttribute(QString::fromLatin1(name), QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

void XmlWriter::Attribute(const char* name, long long value)
{
    m->writer.writeAttribute(QString::fromLatin1(name), QString::number(value));
}

void XmlWriter::Characters(std::string_view ascii)
{
    m->writer.writeCharacters(QString::fromLatin1(ascii.data(), qsizetype(ascii.size())));
}

void XmlWriter::RawText(std::string_view ascii)
{
    const bool plain = std::all_of(ascii.begin(), ascii.end(), [](char c) {
        return c == '\n' || (c >= ' ' && c <= '~' && c != '<' && c != '>' && c != '&' && c != '"' && c != '\'');
    });
    if (!plain)
        return Characters(ascii);
    // Empty text closes a pending start tag and leaves the writer as any text would;
    // it writes to the device at once, so the bytes follow in order.
    m->writer.writeCharacters(QString());
    m->device.write(ascii.data(), qint64(ascii.size()));
}

void XmlWriter::EndElement() { m->writer.writeEndElement(); }

void XmlWriter::EndDocument() { m->writer.writeEndDocument(); }
