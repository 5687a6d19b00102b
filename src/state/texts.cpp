/*
 * Holds the words shown to the player in English and Italian, and picks the game's own texts for
 * the language in use. The choice of language lives in one place, the pointer Exchange::language,
 * which OwnTextOf looks at on each call. The two large tables are shared and can be written to,
 * while the two small ones are const and are read here through OwnTextOf. An index has to mean the
 * same text in both languages, so entries are added, removed or moved in pairs.
 */
#include "state/exchange.h"
#include "state/own_texts.h"

// The two text tables, entry by entry translations of each other. The screens cite a
// text by its index. Spaces at either end of a text and before a line break belong to it.

Exchange::Texts Exchange::language_en{
    /*  0 */ "PLAY",
    /*  1 */ "RESUME",
    /*  2 */ "FIELDS",
    /*  3 */ "BALLS",
    /*  4 */ "BACKBOARDS",
    /*  5 */ "PAUSE",
    /*  6 */ "NEW GAME",
    /*  7 */ "ACHIEVEMENTS",
    /*  8 */ "MESSAGE",
    /*  9 */
    "Would you earn now a life, watching\n"
    "a video?",
    /* 10 */ "FRUITS",
    /* 11 */ "VOLLEYBALL",
    /* 12 */ "FOOTBALL",
    /* 13 */ "BASKETBALL",
    /* 14 */ "BILLIARD",
    /* 15 */
    "You need more points to buy this item!\n"
    "Would you earn now 15pt?",
    /* 16 */
    "You have to wait 00:00 to earn     \n"
    "again free points.",
    /* 17 */ "Would you earn now 15pt?          ",
    /* 18 */ "USE IT",
    /* 19 */ "IN USE",
    /* 20 */ "BUY IT",
    /* 21 */ "BOUGHT",
    /* 22 */ "Upgrade complete.",
    /* 23 */ "Increase duration to ",
    /* 24 */ "Increase probability to take this at ",
    /* 25 */ " seconds.",
    /* 26 */ "Decrease duration to ",
    /* 27 */ " shoots.",
    /* 28 */ "Problem occurred trying to load an ad!",
    /* 29 */ "You have just earned 15pt!  ",
    /* 30 */ "You have just earned a life!",
    /* 31 */ "1. General",
    /* 32 */
    "In the top left part of the screen there is a counter of points your earned since you start the game for the "
    "first time.\n"
    "To the other position of the screen, you can find the record raeached playing game.\n"
    "On the bottom part of the screen, there are a lot of buttons, and one of that is the \"earn free points\" button "
    "which allow you to earn free points watching a video.",
    /* 33 */ "2. How to play",
    /* 34 */
    "Selecting in the main menu the button \"PLAY\", or \"RESUME\" if you have already played a game and still not "
    "finished it, you can load the game screen. Once inside, you can launch the ball dragging it.\n"
    "When you increase your score, will appear some bonus, in the bottom left part, like the following ones:",
    /* 35 */ "your score is multiplied x2;",
    /* 36 */ "your score is multiplied x3;",
    /* 37 */ "you earn a life;",
    /* 38 */ "it will appear a wall close the backborder;",
    /* 39 */ "your ball is immune, you can't lose lifes.",
    /* 40 */ "3. Balls",
    /* 41 */
    "Selecting in the main menu the \"BALLS\" button, you can load the balls shop screen. Once inside, you can find "
    "the ball divided in categories and you can buy what ever ball you prefer using the points earned in game.",
    /* 42 */ "4. Fields",
    /* 43 */
    "Selecting in the main menu the \"FIELDS\" button, you can load the fields shop screen. Once inside, you can buy "
    "the field which you prefer and use it in your game.",
    /* 44 */ "5. Backborders",
    /* 45 */
    "Selecting in the main menu the \"BACKBORDERS\" button, you can load the backborders shop screen. Once inside, you "
    "can buy the backborder which you prefer and use it in your game field.",
    /* 46 */
    "Selecting in the main menu the \"UPGRADES\" button, you can load the upgrades screen where you can upgrade every "
    "single bonus you use in game.",
    /* 47 */
    "(if you bring the bonus x2 and the bonus x3, your final score is the sum of the x2 and x3 points). Your points "
    "are worth as in basketball and if you sign without touching the basket, instead of 2pt, you earn 5pt, otherwise "
    "7pt if there is a 3pt shot. Every 200pt you will earn a bonus life.",
    /* 48 */ "Are you sure that you want to exit from the game?",
};

// The numbers in the comments are only labels: the position in the list decides the index. Strings
// with no comma between them join into one entry, as the long texts need, so a lost comma still
// compiles: without the one after entry 0, index 0 would read "GIOCARIPRENDI" and index 1 "CAMPI".
// Entries 34, 41, 43 and 45 quote the button labels at 0 to 4, so a renamed label must be changed
// there too. Layout may differ from the English: entry 15 has three lines here and two there, and
// the 00:00 of entry 16 starts at another position.
Exchange::Texts Exchange::language_it{
    /*  0 */ "GIOCA",
    /*  1 */ "RIPRENDI",
    /*  2 */ "CAMPI",
    /*  3 */ "PALLONI",
    /*  4 */ "CANESTRI",
    /*  5 */ "PAUSA",
    /*  6 */ "NUOVA PARTITA",
    /*  7 */ "OBIETTIVI",
    /*  8 */ "MESSAGGIO",
    /*  9 */
    "Vorresti guadagnare ora una vita\n"
    "guardando un video?",
    /* 10 */ "FRUTTA",
    /* 11 */ "PALLAVOLO",
    /* 12 */ "CALCIO",
    /* 13 */ "BASKET",
    /* 14 */ "BILIARDO",
    /* 15 */
    "Hai bisogno di più punti per comprare\n"
    "questo elemento!\n"
    "Vorresti guadagnare 15pt ora?",
    /* 16 */
    "Devi aspettera altri 00:00 per      \n"
    "guadagnare altri 15pt gratis.",
    /* 17 */ "Vorresti guadagnare ora 15pt gratis?",
    /* 18 */ "USALO",
    /* 19 */ "IN USO",
    /* 20 */ "COMPRA",
    /* 21 */ "COMPRATO",
    /* 22 */ "Upgrade completo.",
    /* 23 */ "Aumentare la durata a  ",
    /* 24 */ "Aumentare la probabilità di prendere il bonus al ",
    /* 25 */ " secondi.",
    /* 26 */ "Diminuire la durata a ",
    /* 27 */ " tiri.",
    /* 28 */
    "Si è verificato un problema nel      \n"
    "caricamento della pubblicità!",
    /* 29 */ "Hai appena guadagnato 15pt!  ",
    /* 30 */ "Hai appena guadagnato una vita!",
    /* 31 */ "1. Generale",
    /* 32 */
    "Nella parte superiore sinistra dello schermo c'è un contatore dei punti che hai guadagnato da quando hai iniziato "
    "il gioco.\n"
    "Dall'altra parte dello schermo, puoi trovare il tuo record raggiunto giocando le varie partite.\n"
    "In basso allo schermo troverai molti pulsanti, uno dei quali \"guadagna punti gratis\" ti permetterà di "
    "guadagnare dei punti gratis guardando un video.",
    /* 33 */ "2. Come si gioca",
    /* 34 */
    "Selezionando nel menu principale il pulsante \"GIOCA\", o \"RIPRENDI\" in caso hai già cominciato una partita e "
    "non l'hai ancora terminata, potrai caricare la schermata di gioco. Una volta all'interno, potrai lanciare la "
    "palla trascinandola.\n"
    "Quando il tuo punteggio aumenterà, ti appariranno dei bonus, nella parte inferiore sinistra, come quelli che "
    "trovi qui sotto:",
    /* 35 */ "il tuo punteggio verrà moltiplicato per 2;",
    /* 36 */ "il tuo punteggio verrà moltiplicato per 3;",
    /* 37 */ "guadagni una vita;",
    /* 38 */ "un muro vicino il canestro;",
    /* 39 */ "la tua palla sarà immune, non perderai vite.",
    /* 40 */ "3. Palloni",
    /* 41 */
    "Selezionando dal menu princiaple il pulsante \"PALLONI\", potrai accedere alla schermata dei palloni. Una volta "
    "all'interno, troverai i palloni divisi in categorie e potrai acquistare qualsiasi pallone tu voglia usando i "
    "punti guadagnati in gioco.",
    /* 42 */ "4. Campi",
    /* 43 */
    "Selezionando dal menu principale il pulsante \"CAMPI\", potrai accedere alla schermata dei campi. Una volta "
    "all'interno, potrai comprare i campi che preferisci e usarli all'interno del tuo gioco.",
    /* 44 */ "5. Canestri",
    /* 45 */
    "Selezionando dal menu principale il pulsante \"CANESTRI\", potrai accedere alla schermata dei canestri. Una volta "
    "all'interno, potrai acquistare i canestri che preferisci e usarli all'interno dei tuoi campi da gioco.",
    /* 46 */
    "Selezionando dal menu principale il pulsante \"UPGRADES\", potrai accedere alla schermata degli upgrades dove "
    "potrai migliorare ogni singolo bonus che userai nelle partite.",
    /* 47 */
    "(se prendi sia il bonus x2 e il bonus x3, il tuo punteggio finale sarà la somma del x2 and x3 bonus). I tuoi "
    "punti valgono come nel basket e se segni senza toccare il canestro, invece di 2pt, ne guadagni 5pt, altrimenti "
    "7pt in caso il tiro è da 3pt. Ogni 200pt guadagnerai una vita bonus.",
    /* 48 */ "Sei sicuro di voler uscire dal gioco?",
};

// The game's own texts (own_texts.h), in the same style.

const Exchange::Texts own_texts_en{
    /*  0 */ "The page could not be opened!",
    /*  1 */ "Another copy of the game is open\nand keeps your progress: this one\nsaves nothing.",
};

// Indices here are unrelated to those of Exchange::language_it: 0 is the page that would not open
// here and "GIOCA" there. As a separate list it can grow without shifting an index that the
// screens cite. A new entry goes at the same position in both own tables; added to one alone, it
// would have its text in one language only, or move the later texts out of step.
const Exchange::Texts own_texts_it{
    /*  0 */ "Impossibile aprire la pagina!",
    /*  1 */ "Un'altra copia del gioco è aperta\ne salva i tuoi progressi: questa\nnon salva nulla.",
};

// Returns a reference into one of the own tables, without copying the string. The tables last
// until the program ends, so the reference may be kept, but it does not follow a later change of
// Exchange::language: the caller has to ask again. The tables are set up while the program starts,
// and an initialiser in another file cannot count on them being ready.
const std::string& OwnTextOf(OwnText text) {
  // Compares addresses, not contents: only a pointer to Exchange::language_it itself gives
  // Italian, and a copy of that table would give English. Null gives English too, as the pointer
  // is not followed. Index 0 is "Impossibile aprire la pagina!" in the first case and "The page
  // could not be opened!" otherwise. A third language would need a case of its own here. Both arms
  // are lvalues of one type, so at() works on the table itself; a temporary copy would leave the
  // returned reference dangling.
  return (Exchange::language == &Exchange::language_it ? own_texts_it : own_texts_en).at(text);
}
