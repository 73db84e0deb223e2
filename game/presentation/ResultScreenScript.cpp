/*
 * Counts recruits and rubies and remembers a cause of loss during a level, then writes them to the
 * result texts when asked. Showing leaves the counts as they are, so they run on into the next
 * level unless a reset comes between.
 */
#include "game/presentation/ResultScreenScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/media/Text.h"

namespace lineup {

namespace {

void Write(const ObjectRef& object, const std::string& line)
{
	if (object != nullptr)
		if (Text* t = object->GetComponent<Text>())
			t->SetText(line);
}

} // namespace

void ResultScreenScript::Reflect(Fields& f)
{
	f("recruitsText", recruitsText);
	f("rubiesText", rubiesText);
	f("causeText", causeText);
	f("recruitsLabel", recruitsLabel);
	f("rubiesLabel", rubiesLabel);
	f("defaultCause", defaultCause);
	f.State("recruits", recruits);
	f.State("rubies", rubies);
	f.State("cause", cause);
}

void ResultScreenScript::OnLoaded(LoadErrors& errors)
{
	const std::pair<const char*, const ObjectRef*> texts[] = {
		{"recruitsText", &recruitsText}, {"rubiesText", &rubiesText}, {"causeText", &causeText}};
	// An empty reference passes, since Write skips it; only an object that lacks a Text is
	// reported.
	for (const auto& [name, ref] : texts)
		if (*ref != nullptr && (*ref)->GetComponent<Text>() == nullptr)
			errors.AddField(name, "expected an object with a Text widget");
}

void ResultScreenScript::ShowResult()
{
	Write(recruitsText, recruitsLabel + std::to_string(recruits));
	Write(rubiesText, rubiesLabel + std::to_string(rubies));
	// With no cause set, the default line is written, so an older cause never stays on screen.
	Write(causeText, cause.empty() ? defaultCause : cause);
}

void ResultScreenScript::ResetResult()
{
	recruits = 0;
	rubies = 0;
	cause.clear();
}

} // namespace lineup
