// The plural categories of a language's cardinal numbers (Unicode CLDR
// plural rules, cldr.unicode.org, release 48), for loaders whose files hold
// plural forms as keys: an empty form that its language never selects is
// no form of that file.

import { KeyMap } from "./json.mjs";

const table = [
    ["one other",
     "af ak am an as ast az bal bem bez bg bho bn brx ce ceb cgg chr ckb da de dv ee el en eo et eu fa ff fi fil "
     + "fo fur fy gl gsw gu guw ha haw hi hu hy ia ie io is jgo jmc ka kab kaj kcg kk kkj kl kn ks ksb ku ky lb lg "
     + "lij ln mas mg mgo mk ml mn mr nah nb nd ne nl nn nnh no nr nso ny nyn om or os pa pap pcm ps rm rof rwk "
     + "saq sc sd sdh seh si sn so sq ss ssy st sv sw syr ta te teo ti tig tk tn tr ts tzm ug ur uz ve vo vun wa "
     + "wae xh xog yi zu"],
    ["other",
     "bm bo dz id ig ii ja jv kde kea km ko lkt lo ms my nqo osa sah ses sg su th to tpi vi wo yo yue zh"],
    ["zero one two few many other", "ar cy kw"],
    ["one few many other", "be cs lt pl ru sk uk"],
    ["one two few many other", "br ga gv mt sgs"],
    ["one few other", "bs hr ro shi sr"],
    ["one many other", "ca es fr it pt vec"],
    ["zero one other", "cv ksh lag lv prg"],
    ["one two few other", "gd sl"],
    ["one two other", "he iu se sma smi smj smn sms"]
];

let byLanguage = null;

// The categories of a language code ("pt-BR", "de_AT", "sr-Latn"), in CLDR
// order; null for a language the table does not know.
export function pluralCategories(code) {
    if (byLanguage === null) {
        byLanguage = new KeyMap();
        for (let i = 0; i < table.length; ++i) {
            const categories = table[i][0].split(" ");
            const languages = table[i][1].split(" ");
            for (let j = 0; j < languages.length; ++j)
                byLanguage.set(languages[j], categories);
        }
    }
    const language = String(code).split(/[-_]/)[0].toLowerCase();
    const categories = byLanguage.get(language);
    return categories === undefined ? null : categories;
}

// Every category name of the table.
export const allPluralCategories = ["zero", "one", "two", "few", "many", "other"];
