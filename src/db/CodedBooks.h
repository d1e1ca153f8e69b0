#pragma once

namespace tavun::db::books {

// Book numbers of CODER (SCOD_COD). The reference-book list dispatches on them: some open
// windows of their own, the rest open the generic coded-book editor.
enum Number : int {
    AdministrativeDistricts = 1,
    OrgType = 2,
    Organizations = 3,
    SocialStatus = 5,
    HealthGroup = 6,
    RiskGroup = 7,
    ServiceKind = 8,
    DocumentKind = 9,
    RemovalReason = 10,
    InstitutionGroup = 11,
    AgeGroups = 12,
    SerologyKind = 13,
    ExemptionKind = 14,
    VirusType = 15,
    GeneralReaction = 16,
    LocalReaction = 17,
    VaccinationBook = 18,
    BcgResult = 20,
    MantouxResult = 21,
    NonVaccinationReasons = 22,
    SerologyTests = 23,
    CompatibleInfections = 25,
    VaccinationPlanning = 28,
    Positions = 33,
    Units = 100,
    Medications = 101,
    Districts = 102,
    DistrictStreets = 103,
    Workplaces = 104,
};

// Entries of the organization-type book that the ORGTYPE view flags.
constexpr int OrgTypePreschool = 1;
constexpr int OrgTypeSchool = 2;

} // namespace tavun::db::books
