#pragma once

// An ICU UText over UTF-8 bytes, without copying them: ICU's iterators and
// matchers then report native indexes, which are byte offsets into the text.
// The bytes must outlive the UText and whatever ICU object it is given to.

#include <string_view>
#include <unicode/utext.h>

namespace vantorel::Text {

class UTF8UText {
public:
    explicit UTF8UText(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU wants a pointer even for an empty text.
        const char* bytes = text.empty() ? "" : text.data();
        utext_openUTF8(&m_text, bytes, static_cast<int64_t>(text.size()), &status);
        m_open = U_SUCCESS(status);
    }
    ~UTF8UText() {
        if (m_open)
            utext_close(&m_text);
    }
    UTF8UText(const UTF8UText&) = delete;
    UTF8UText& operator=(const UTF8UText&) = delete;

    bool isOpen() const { return m_open; }
    UText* get() { return &m_text; }

private:
    UText m_text = UTEXT_INITIALIZER;
    bool m_open = false;
};

} // namespace vantorel::Text
