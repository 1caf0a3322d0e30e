#pragma once

#include "resume/resume_document.hpp"

namespace kestrova {

/// A resume document the page can draw and edit (see archive/document_shape.hpp): `id` a
/// text (a new random UUID when missing), `content` an object with its profile and sections
/// repaired as an archive's are and each section's `visible` a
/// boolean (true unless it is false), `layout` an object with a text `templateId` ("classic"
/// when missing or no text) and a `sectionOrder` list of texts (numbers as their text,
/// other elements dropped), to which the new ids given to sections without a usable one
/// are appended while it lists any, so that those sections still show; `theme` an object
/// (the default theme when missing or no object), `meta` an object, and `avatarDataUrl` a
/// text or null (left out when it is anything else), `language` "en" or "zh-CN" (left out
/// when it is anything else, which reads as "zh-CN"), and a present `coverLetter` shaped by
/// renderSafeCoverLetter (null when it is no object; an absent one stays absent). Anything
/// but an object is returned as it is.
ResumeDocument renderSafeResume(ResumeDocument document);

}  // namespace kestrova
