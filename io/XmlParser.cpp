// XML through expat. Names arrive as "namespace\nlocal" when they have a namespace.
#include "io/XmlParser.h"

#include <algorithm>
#include <cstring>
#include <new>

// Debian's library is built with DTD support, which its header cannot tell by itself;
// the limits on entity expansion are declared only then.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

namespace {

constexpr char kNamespaceSeparator = '\n';
// What one call to the parser is given: it copies each piece into its buffer.
constexpr std::size_t kStep = std::size_t(1) << 20;
constexpr std::size_t kMaxQuiet = std::size_t(16) << 20;

std::string_view LocalName(const char* name)
{
    const char* local = std::strrchr(name, kNamespaceSeparator);
    return local ? local + 1 : name;
}

std::wstring Widen(const char* ascii)
{
    std::wstring text;
    for (; ascii && *ascii; ++ascii)
        text += wchar_t(static_cast<unsigned char>(*ascii));
    return text;
}

}  // namespace

std::optional<std::string_view> XmlAttributes::Get(std::string_view name) const
{
    for (const char* const* pair = m_pairs; pair && *pair; pair += 2)
        if (name == pair[0])
            return std::string_view(pair[1]);
    return std::nullopt;
}

struct XmlParser::Callbacks {
    static XmlParser& Self(void* data) { return *static_cast<XmlParser*>(data); }

    // No exception may pass through the library's C frames.
    template <class Call>
    static void Hand(void* data, Call call)
    {
        XmlParser& self = Self(data);
        self.m_quiet = 0;
        if (self.m_stopped)
            return;   // the library may report what it had already read
        try {
            call(self.m_handler);
        } catch (const std::bad_alloc&) {
            self.Fail(Fault::Memory, {}, self.Line());
        }
    }

    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Hand(data, [&](XmlHandler& h) { h.StartElement(LocalName(name), XmlAttributes(attributes)); });
    }
    static void XMLCALL End(void* data, const XML_Char*)
    {
        Hand(data, [](XmlHandler& h) { h.EndElement(); });
    }
    static void XMLCALL Text(void* data, const XML_Char* text, int size)
    {
        XmlParser& self = Self(data);
        XML_Parser p = self.m_parser.get();
        self.m_textEnd = (long long)XML_GetCurrentByteIndex(p) + XML_GetCurrentByteCount(p);
        Hand(data, [&](XmlHandler& h) { h.Text(std::string_view(text, std::size_t(size))); });
    }
    // Comments, processing instructions, declarations: nothing to read, but progress.
    static void XMLCALL Other(void* data, const XML_Char*, int) { Self(data).m_quiet = 0; }

    // An entity could make a small file expand without bound or name a file to read in:
    // a map has no need for either.
    static void XMLCALL EntityDeclared(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                       const XML_Char*, const XML_Char*, const XML_Char*)
    {
        Self(data).Refuse();
    }
    static void XMLCALL EntitySkipped(void* data, const XML_Char*, int) { Self(data).Refuse(); }
};

void XmlParser::Free::operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }

XmlParser::XmlParser(XmlHandler& handler)
    : m_handler(handler), m_parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator))
{
    if (!m_parser) {
        Fail(Fault::Memory, {}, 0);
        return;
    }
    XML_Parser p = m_parser.get();
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, Callbacks::Start, Callbacks::End);
    XML_SetCharacterDataHandler(p, Callbacks::Text);
    XML_SetDefaultHandler(p, Callbacks::Other);
    XML_SetEntityDeclHandler(p, Callbacks::EntityDeclared);
    XML_SetSkippedEntityHandler(p, Callbacks::EntitySkipped);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
    // Declarations are refused above; this is the library's own guard behind that.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, 4.0f);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, 1u << 20);
#endif
}

XmlParser::~XmlParser() = default;

long long XmlParser::Line() const
{
    return m_parser ? (long long)XML_GetCurrentLineNumber(m_parser.get()) : 0;
}

void XmlParser::Fail(Fault fault, std::wstring error, long long line)
{
    if (m_fault == Fault::None) {
        m_fault = fault;
        m_error = std::move(error);
        m_errorLine = line;
    }
    Stop();
}

void XmlParser::Stop()
{
    if (!m_stopped && m_parser)
        XML_StopParser(m_parser.get(), XML_FALSE);
    m_stopped = true;
}

void XmlParser::Reject(std::wstring detail) { Fail(Fault::Syntax, std::move(detail), Line()); }

void XmlParser::Refuse() { Fail(Fault::Entity, {}, Line()); }

bool XmlParser::Parse(const char* data, std::size_t size, bool last)
{
    if (m_stopped)
        return false;
    m_quiet += size;
    if (m_quiet > kMaxQuiet) {
        Fail(Fault::Syntax, L"markup longer than 16 MiB", Line());
        return false;
    }
    XML_Parser p = m_parser.get();
    m_fed += (long long)size;
    if (XML_Parse(p, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR && !m_stopped) {
        const XML_Error code = XML_GetErrorCode(p);
        Fail(code == XML_ERROR_NO_MEMORY ? Fault::Memory : Fault::Syntax, Widen(XML_ErrorString(code)), Line());
    }
    return !m_stopped;
}

bool XmlParser::Feed(std::string_view piece)
{
    do {
        const std::size_t step = std::min(piece.size(), kStep);
        if (!Parse(piece.data(), step, false))
            return false;
        piece.remove_prefix(step);
    } while (!piece.empty());
    return true;
}

bool XmlParser::Finish()
{
    Parse(nullptr, 0, true);
    return m_fault == Fault::None;
}
