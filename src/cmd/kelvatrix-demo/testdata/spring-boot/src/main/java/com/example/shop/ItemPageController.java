package com.example.shop;

import org.springframework.stereotype.Controller;
import org.springframework.ui.Model;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.ModelAttribute;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;

@Controller
public class ItemPageController {
    private final ItemRepository items;

    public ItemPageController(ItemRepository items) {
        this.items = items;
    }

    @ModelAttribute("label")
    public Label findLabel(@PathVariable(name = "itemId", required = false) Long itemId) {
        Label label = new Label();
        if (itemId == null) {
            return label;
        }
        Item item = items.findFirstById(itemId);
        if (item == null) {
            throw new IllegalArgumentException("no item " + itemId);
        }
        label.setText(item.getName());
        return label;
    }

    @GetMapping("/items/new")
    public String initCreationForm() {
        return "items/form";
    }

    @GetMapping("/items/{itemId}/edit")
    public String initUpdateForm(@PathVariable("itemId") long itemId) {
        if (itemId > 1000) {
            return "redirect:/items/new";
        }
        return "items/form";
    }

    @PostMapping("/items/{itemId}/delete")
    public String delete(@PathVariable("itemId") long itemId) {
        return "redirect:/items/new";
    }

    @GetMapping("/items/{itemId}/named")
    public String named(@PathVariable("itemId") long itemId, Model model) {
        Item item = items.findFirstById(itemId);
        model.addAttribute("name", item.getName());
        model.addAttribute("id", itemId);
        return "items/count";
    }
}
