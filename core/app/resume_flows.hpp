#pragma once

#include <string>
#include <string_view>

#include "app/app_core.hpp"
#include "util/json.hpp"

// The flows of the resume library ("简历库") and the return of the last resume at start.
// Each returns {"ok", "kind": "done" | "refused" | "failed", "message", …}; the dialog shows
// the message and decides by `kind`.
namespace kestrova {

/// How a stored resume is named in the list: its given name, else "{company} · {role}" (or
/// either alone), else the person's name, else "未命名简历".
std::string storedResumeTitle(const Json& entry);

/// The stored resumes, newest first: {…, "resumes": [{"id", "title", "company", "role",
/// "updatedAt", "archiveName", "current"}]}. Damaged files met on the way are kept aside and
/// reported in the message ("简历文件「{file}」无法读取，已另存为「{file}.damaged」。").
Json listStoredResumes(AppCore& core);

/// "打开": the stored resume becomes the current one (the one before stays as a version),
/// with its targets and job description, and its archive by name when that archive still
/// exists. Messages: "已打开简历：{title}", with "（档案「{name}」已不存在）" when the
/// archive is gone; "简历不存在"; a damaged file's report.
Json openStoredResume(AppCore& core, std::string_view id);

/// "重命名": gives the stored resume a name (trimmed). Messages: "已重命名为「{name}」",
/// "请输入简历名", "简历不存在", "重命名失败".
Json renameStoredResume(AppCore& core, std::string_view id, std::string_view name);

/// "复制": stores a copy under a new id, named "{title} 副本". Messages: "已复制为「{name}」",
/// "简历不存在", "复制失败".
Json duplicateStoredResume(AppCore& core, std::string_view id);

/// "删除" confirmed: removes the stored resume; when it is the current one, the resume page
/// is left without a resume. Messages: "已删除「{title}」", "简历不存在", "删除失败".
Json deleteStoredResume(AppCore& core, std::string_view id);

/// The resume page's "打开" of a library archive: it becomes the current archive on both
/// pages under `name`, the resume is rebuilt from it in the template in use (the default
/// when there is no resume), and the agent log says "已加载档案：{name}".
void openArchiveForResume(AppCore& core, const Json& archive, const std::string& name);

/// One step of "压缩到一页" for `theme` after the page's measurements `measured` ([{"level",
/// "pages", "used", "capacity"}, …]): {"measure": {"level", "theme"}}, {"apply": {…}} or
/// {"refuse": "…"} (see nextFitStep).
Json fitOnePageStep(const Json& theme, const Json& measured);

/// Start-up step: the newest stored resume becomes the current one with its targets and its
/// archive by name (a missing archive leaves the resume open without one, said in the agent
/// log). Damaged files are reported in the agent log. Nothing when there is none.
void restoreLastResume(AppCore& core);

}  // namespace kestrova
