#include <VantorelCore/Comparison/PageValue.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>

namespace vantorel {

namespace {

std::string shown(const std::string& text) {
    return text.empty() ? "(empty)" : text;
}

} // namespace

std::string PageValue::displayText() const {
    return std::visit(Overloaded{
                          [](const OptionalText& value) -> std::string {
                              return value.text ? shown(*value.text) : "(none)";
                          },
                          [](const TextList& value) -> std::string {
                              if (value.texts.empty())
                                  return "(none)";
                              std::string text;
                              for (std::size_t i = 0; i < value.texts.size(); ++i) {
                                  if (i > 0)
                                      text += '\n';
                                  text += shown(value.texts[i]);
                              }
                              return text;
                          },
                          [](const Count& value) { return Text::integerText(value.count); },
                          [](const PageIndexability& value) { return value.summary(); },
                          [](const RedirectDestination& value) -> std::string {
                              if (!value.target)
                                  return value.finalURL;
                              if (Text::standardOrderEqual(*value.target, value.finalURL))
                                  return *value.target;
                              return *value.target + " (ends at " + value.finalURL + ")";
                          },
                      },
                      value);
}

} // namespace vantorel
