// XML and base64 through Qt Core.
#include "platform/Xml.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

struct XmlReader::Impl {
    QByteArray bytes;
    QBuffer device;
    QXmlStreamReader reader;
};

XmlReader::XmlReader(std::string_view document) : m(std::make_unique<Impl>())
{
    // Read through a device: the reader then decodes block by block instead of all at once.
    m->bytes = QByteArray::fromRawData(document.data(), qsizetype(document.size()));
    m->device.setBuffer(&m->bytes);
    m->device.open(QIODevice::ReadOnly);
    m->reader.setDevice(&m->device);
}

XmlReader::~XmlReader() = default;

bool XmlReader::NextChild() { return m->reader.readNextStartElement(); }

void XmlReader::Skip() { m->reader.skipCurrentElement(); }

bool XmlReader::Is(const char* name) const { return m->reader.name() == QLatin1StringView(name); }

std::optional<std::string> XmlReader::Attribute(const char* name) const
{
    const QXmlStreamAttributes attributes = m->reader.attributes();
    if (!attributes.hasAttribute(QLatin1StringView(name)))
        return std::nullopt;
    return attributes.value(QLatin1StringView(name)).toString().toStdString();
}

bool XmlReader::ReadText(const std::function<bool(std::u16string_view)>& piece)
{
    QXmlStreamReader& r = m->reader;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::Characters: {
            const QStringView text = r.text();
            if (!piece(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), std::size_t(text.size())))) {
                r.raiseError(QStringLiteral("unexpected text"));
                return false;
            }
            break;
        }
        case QXmlStreamReader::StartElement:
            r.raiseError(QStringLiteral("unexpected element ") + r.name().toString());
            return false;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;   // comments and processing instructions carry no text
        }
    }
    return false;
}

bool XmlReader::HasError() const { return m->reader.hasError(); }

long long XmlReader::ErrorLine() const { return m->reader.hasError() ? m->reader.lineNumber() : 0; }

std::wstring XmlReader::Error() const
{
    if (!m->reader.hasError())
        return {};
    return m->reader.errorString().toStdWString();
}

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

bool DecodeBase64(std::string_view text, std::string& out)
{
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data(), qsizetype(text.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    out.assign(result.decoded.constData(), std::size_t(result.decoded.size()));
    return true;
}
