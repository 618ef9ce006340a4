// The least page that plays the game's turn: the bar stepped every 20 ms to
// 50, the computer's hand drawn and its picture shown from the page's folder,
// the outcome in a modal box, whose closing starts the next turn at 1.
const bar = document.querySelector("progress");
const picture = document.getElementById("hand");
const box = document.querySelector("dialog");
const files = ["pugno.bmp", "forbici.bmp", "carta.bmp"]; // rock, scissors, paper
let step = 0;
let timer = setInterval(tick, 20);

function tick() {
    step += 1;
    bar.value = step;
    if (step !== 50)
        return;
    clearInterval(timer);
    const computer = Math.floor(Math.random() * 3);
    picture.src = files[computer];
    const player = Number(document.querySelector("input:checked").value);
    // Rock beats scissors, scissors paper, paper rock: the hand one after the other's wins.
    box.querySelector("p").textContent = player === computer ? "Pari"
        : (player + 1) % 3 === computer ? "Hai Vinto" : "Hai Perso";
    box.showModal();
}

box.querySelector("button").addEventListener("click", () => {
    box.close();
    picture.removeAttribute("src");
    step = 1;
    timer = setInterval(tick, 20);
});
