#include <Archivable.h>

#include <Message.h>

#include <cxxabi.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <typeinfo>

namespace {

std::string demangled_name(const std::type_info& type)
{
	int status = 0;
	char* name = abi::__cxa_demangle(type.name(), NULL, NULL, &status);
	std::string result = (status == 0 && name != NULL) ? name : type.name();
	free(name);
	return result;
}

} // namespace

BArchivable::BArchivable() {}

BArchivable::BArchivable(BMessage*) {}

BArchivable::~BArchivable() {}

status_t BArchivable::Archive(BMessage* into, bool) const
{
	if (into == NULL)
		return B_BAD_VALUE;
	// The object's own class, the most derived, as the platform's archives
	// name it: a derived class's Archive adds only its own fields after this.
	return into->AddString("class", demangled_name(typeid(*this)).c_str());
}

BArchivable* BArchivable::Instantiate(BMessage*)
{
	return NULL;
}

status_t BArchivable::Perform(perform_code, void*)
{
	return B_ERROR;
}

bool validate_instantiation(BMessage* from, const char* className)
{
	if (from == NULL || className == NULL) {
		errno = B_BAD_VALUE;
		return false;
	}
	const char* name = NULL;
	for (int32 i = 0; from->FindString("class", i, &name) == B_OK; i++) {
		if (name != NULL && strcmp(name, className) == 0)
			return true;
	}
	errno = B_MISMATCHED_VALUES;
	return false;
}
