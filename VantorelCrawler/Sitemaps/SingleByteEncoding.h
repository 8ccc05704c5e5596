#pragma once

// expat reads only UTF-8, UTF-16, ISO-8859-1 and US-ASCII by itself. This
// handler teaches it every single-byte charset ICU knows (windows-1252,
// ISO-8859-15, KOI8-R …), so a sitemap declared in one of them is read
// instead of being refused as malformed.

#include <expat.h>

namespace vantorel {

// For XML_SetUnknownEncodingHandler; the handler data is unused. Fails for
// names ICU does not know and for multi-byte charsets.
int XMLCALL singleByteEncodingHandler(void* handlerData, const XML_Char* name, XML_Encoding* info);

} // namespace vantorel
