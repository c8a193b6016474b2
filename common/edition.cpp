/*
 * Holds one process-wide edition in an atomic, standard until replaced. The predicates read it
 * afresh on each call, so a switch takes effect at the next question.
 */
#include "common/edition.hpp"

#include <atomic>

namespace devices {

namespace {

std::atomic<edition> current{edition::standard};

} // namespace

edition current_edition()
{
    return current.load();
}

void set_edition(edition e)
{
    current.store(e);
}

bool is_kemo_only()
{
    return current_edition() == edition::kemo;
}

bool is_sulo_only()
{
    return current_edition() == edition::sulo;
}

bool is_dary_only()
{
    return current_edition() == edition::dary;
}

bool is_nimo_only()
{
    return current_edition() == edition::nimo;
}

} // namespace devices
