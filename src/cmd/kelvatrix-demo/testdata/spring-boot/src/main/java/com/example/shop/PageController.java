package com.example.shop;

import org.springframework.stereotype.Controller;
import org.springframework.ui.Model;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RequestParam;

@Controller
public class PageController {
    @GetMapping("/pages/{number}")
    public String page(@PathVariable int number) {
        if (number < 0) {
            throw new IllegalArgumentException("negative page");
        }
        if (number == 0) {
            return "home";
        }
        return "page";
    }

    @GetMapping("/count")
    public String count(Model model) {
        model.addAttribute("count", 3);
        model.addAttribute("name", "x");
        model.addAttribute("total", 7L);
        model.addAttribute("shown", true);
        Label label = new Label();
        label.setText("x");
        model.addAttribute("label", label);
        return "items/count";
    }

    @GetMapping("/search")
    public String search(@RequestParam(defaultValue = "2") int size, Model model) {
        model.addAttribute("big", size > 10);
        return "items/count";
    }

    @GetMapping("/kinds")
    public String kinds(Model model) {
        model.addAttribute("b", (byte) 3);
        model.addAttribute("s", (short) 4);
        model.addAttribute("c", 'q');
        model.addAttribute("f", 1.5f);
        model.addAttribute("d", 2.25);
        model.addAttribute("t", "a\"b\n");
        model.addAttribute("n", null);
        model.addAttribute("o", 1);
        model.addAttribute("o", new Object());
        return "items/count";
    }
}
